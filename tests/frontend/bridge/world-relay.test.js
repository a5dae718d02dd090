// The desktop shell's two halves of the page's road to the back end: the transport in the page's world and
// the relay in the bridge's own world, joined by document events, over stand-ins for the two script message
// handlers that answer as the shell does: commands through one, and through the other, which only the relay
// posts to, the held pieces of a long reply asked for one after the other.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { test } from 'node:test';

const read = (name) => readFile(new URL(`../../../src/shell/${name}`, import.meta.url), 'utf8');
const [pageInterface, transport, relay] = await Promise.all(
  ['page_interface.js', 'world_transport.js', 'bridge_world.js'].map(read),
);

// The page's interface in a fresh document whose handler gives `answers[command]`: a text sent whole, or a
// list of pieces held after the first; `lost` pieces on, a held reply is gone, as after the page went away.
function pageWith(answers, { lost = Infinity } = {}) {
  const document = new EventTarget();
  const held = new Map();
  let lastHeld = 0;
  const command = async (text) => {
    const request = JSON.parse(text);
    if (typeof request.cmd !== 'string') return JSON.stringify({ error: 'The request is not a command' });
    const answer = answers[request.cmd];
    if (typeof answer === 'string') return answer;
    held.set(++lastHeld, { list: answer, given: 1 });
    return `*${lastHeld}\n${answer[0]}`;
  };
  const piece = async (text) => {
    const pieces = held.get(JSON.parse(text).piece);
    if (!pieces || pieces.given >= lost) throw new Error('The reply is no longer held');
    // Each piece as though it were still being made when asked for.
    await new Promise((resolve) => setTimeout(resolve, 1));
    const last = pieces.given === pieces.list.length - 1;
    return `${last ? '=' : '+'}${pieces.list[pieces.given++]}`;
  };
  // The shell answers every message with the text of a rejection, a reply as its refusals.
  const asTheShellAnswers = (handler) => async (text) => {
    throw new Error(await handler(text));
  };
  const window = {
    webkit: {
      messageHandlers: {
        orvo: { postMessage: asTheShellAnswers(command) },
        'orvo-piece': { postMessage: asTheShellAnswers(piece) },
      },
    },
  };
  // The relay is a script that runs; the other two are expressions.
  const run = (source, names, values) =>
    // eslint-disable-next-line no-new-func
    new Function(...names, `const value =\n${source}\nreturn value;`)(...values);
  // eslint-disable-next-line no-new-func
  new Function('window', 'document', relay)(window, document);
  const send = run(transport, ['document'], [document]);
  run(pageInterface, ['window'], [window])(send);
  const replyEvents = [];
  document.addEventListener('orvo-bridge-reply', (event) => replyEvents.push(event.detail.split('\n')[0]));
  return Object.assign(Object.create(window.__ORVO_SHELL__), { replyEvents, document });
}

const rows = Array.from({ length: 9 }, (_, id) => ({ id, item: `charger ₹${id}\nline two` }));
const listText = [JSON.stringify({ ok: rows.slice(0, 4) }), JSON.stringify(rows.slice(4))].join('\n');
const cut = (text, ...at) => [0, ...at].map((start, index) => text.slice(start, [...at, text.length][index]));

test('a long reply reaches the page whole through its pieces, beside short replies sent at once', async () => {
  const shell = pageWith({
    list_purchases: cut(listText, 7, 60, listText.indexOf('\n') + 1, 200),
    get_settings: '{"ok":[]}',
  });
  const [list, settings] = await Promise.all([shell.invoke('list_purchases'), shell.invoke('get_settings')]);
  assert.deepEqual(list, rows);
  assert.deepEqual(settings, []);
  assert.deepEqual(await shell.invoke('list_purchases'), rows, 'a second long reply, held under its own number');
  // Whatever waits for the page's requests to be answered counts one reply event for each, however long.
  assert.deepEqual(shell.replyEvents.sort(), ['1', '2', '3']);
});

test('a long reply whose pieces are lost midway rejects with why, and the page goes on', async () => {
  const shell = pageWith({ list_purchases: cut(listText, 30, 90), get_settings: '{"ok":null}' }, { lost: 2 });
  await assert.rejects(shell.invoke('list_purchases'), (error) => error === 'The reply is no longer held');
  assert.equal(await shell.invoke('get_settings'), null);
});

test("a script of the page's world that asks for a piece of a reply in flight gets no piece of it", async () => {
  const shell = pageWith({ list_purchases: cut(listText, 30, 90, 150) });
  const stolen = [];
  shell.document.addEventListener('orvo-bridge-reply', (event) => {
    if (event.detail.startsWith('thief')) stolen.push(event.detail.slice(event.detail.indexOf('\n') + 1));
  });
  const list = shell.invoke('list_purchases');
  for (let round = 0; round < 3; round += 1) {
    shell.document.dispatchEvent(
      new CustomEvent('orvo-bridge-request', { detail: `thief\n${JSON.stringify({ piece: 1 })}` }),
    );
    await new Promise((resolve) => setTimeout(resolve, 1));
  }
  assert.deepEqual(await list, rows);
  assert.deepEqual(stolen, Array(3).fill(JSON.stringify({ error: 'The request is not a command' })));
});
