import assert from 'node:assert/strict';
import { test } from 'node:test';

// The body's children in order: the shown panel between two others, as the print rules see them.
const body = { children: [] };
const detach = (node) => body.children.includes(node) && body.children.splice(body.children.indexOf(node), 1);
const node = (name, panel = false) => ({
  name,
  panel,
  before(other) {
    detach(other);
    body.children.splice(body.children.indexOf(this), 0, other);
  },
  replaceWith(other) {
    detach(other);
    body.children.splice(body.children.indexOf(this), 1, other);
  },
  get isConnected() {
    return body.children.includes(this);
  },
});
body.append = (other) => {
  detach(other);
  body.children.push(other);
};
// The frame's notice area, holding the text of what it shows.
const notice = {
  shown: [],
  replaceChildren: (...children) => (notice.shown = children.map((child) => child.textContent)),
};
globalThis.document = Object.assign(new EventTarget(), {
  body,
  styleSheets: [],
  createComment: (text) => node(`#${text}`),
  createElement: () => ({}),
  getElementById: (id) => (id === 'notice' ? notice : null),
  querySelectorAll: () => body.children.filter((child) => child.panel),
});

// WebKit's print: the print request returns at once, and with it comes "afterprint".
const printedWith = [];
globalThis.window = Object.assign(new EventTarget(), {
  print: () => {
    printedWith.push(body.children.map((child) => child.name));
    window.dispatchEvent(new Event('afterprint'));
  },
});
const { installPrintHandOff } = await import('../../../frontend/print/print-hand-off.js');
installPrintHandOff();

// What the page's own listeners hear, as a printed sheet's dialog listens.
const heard = [];
window.addEventListener('afterprint', () => heard.push(body.children.map((child) => child.name).join(' ')));

function freshPage() {
  body.children.splice(0, body.children.length, node('frame'), node('panel', true), node('notice'));
  printedWith.length = 0;
  heard.length = 0;
}

test('in a browser the panel prints at the body end and is back in its place on afterprint', () => {
  freshPage();
  window.print();
  assert.deepEqual(printedWith, [['frame', '#print-return', 'notice', 'panel']]);
  assert.deepEqual(heard, ['frame panel notice']);
});

test('with the shell the page keeps printing until the shell says the print is over, cancelled or not', () => {
  const takeOver = (event) => event.preventDefault();
  document.addEventListener('orvo-print-paper', takeOver);
  try {
    for (let print = 1; print <= 2; print += 1) {
      freshPage();
      window.print();
      assert.deepEqual(heard, [], `print ${print}: WebKit's own afterprint is held`);
      assert.deepEqual(
        body.children.map((child) => child.name),
        ['frame', '#print-return', 'notice', 'panel'],
      );
      document.dispatchEvent(new CustomEvent('orvo-print-over'));
      document.dispatchEvent(new CustomEvent('orvo-print-over'));
      assert.deepEqual(heard, ['frame panel notice'], `print ${print}: one end, the panel back in its place`);
    }
  } finally {
    document.removeEventListener('orvo-print-paper', takeOver);
  }
});

test('a print the shell reports failed ends like any other and tells the owner why', () => {
  const takeOver = (event) => event.preventDefault();
  document.addEventListener('orvo-print-paper', takeOver);
  try {
    freshPage();
    notice.shown = [];
    window.print();
    document.dispatchEvent(new CustomEvent('orvo-print-over', { detail: 'Error opening file: Not a directory' }));
    assert.deepEqual(heard, ['frame panel notice']);
    assert.deepEqual(notice.shown, ['The sheet was not printed: Error opening file: Not a directory']);
  } finally {
    document.removeEventListener('orvo-print-paper', takeOver);
  }
});
