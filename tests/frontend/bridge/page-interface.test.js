// The page-side interface that the desktop shell and the browser-test harness inject into the page.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { test } from 'node:test';

const source = await readFile(new URL('../../../src/shell/page_interface.js', import.meta.url), 'utf8');
// The install function, seeing `window` and `setTimeout` as given. The file is an expression that the shell
// evaluates, not a module, so it is made into a function here.
const load = (window, timer = setTimeout) =>
  // eslint-disable-next-line no-new-func
  new Function('window', 'setTimeout', `const install =\n${source}\nreturn install;`)(window, timer);

// A fresh interface over a transport that records each request and answers with `reply(request)`.
function installWith(reply) {
  const window = {};
  const sent = [];
  load(window)(async (text) => {
    const request = JSON.parse(text);
    sent.push(request);
    return JSON.stringify(reply(request));
  });
  return { shell: window.__ORVO_SHELL__, sent };
}

test('invoke sends the name and the arguments as JSON and settles with the reply', async () => {
  const { shell, sent } = installWith((request) =>
    request.cmd === 'get_settings' ? { ok: [{ key: 'a', value: 'b' }] } : { error: `Command ${request.cmd} not found` },
  );
  assert.deepEqual(await shell.invoke('get_settings'), [{ key: 'a', value: 'b' }]);
  await assert.rejects(shell.invoke('nope', { a: 1 }), (error) => error === 'Command nope not found');
  await shell.invoke('get_settings', { kept: null, dropped: undefined, nested: { dropped: undefined } });
  assert.deepEqual(sent, [
    { cmd: 'get_settings', args: {} },
    { cmd: 'nope', args: { a: 1 } },
    { cmd: 'get_settings', args: { kept: null, nested: {} } },
  ]);
});

test('a null reply resolves with null, and an argument object that is no JSON rejects without sending', async () => {
  const { shell, sent } = installWith(() => ({ ok: null }));
  assert.equal(await shell.invoke('save_settings', { settings: [] }), null);
  const circular = {};
  circular.self = circular;
  await assert.rejects(shell.invoke('save_settings', circular), TypeError);
  assert.equal(sent.length, 1);
});

test('listen, emit and unlisten stay inside the page and never reach the transport', async () => {
  const { shell, sent } = installWith(() => ({ ok: null }));
  const received = [];
  const first = shell.transformCallback((event) => received.push(['first', event]));
  const second = shell.transformCallback((event) => received.push(['second', event.payload]));
  const firstId = await shell.invoke('plugin:event|listen', {
    event: 'zarn-data-safety-warning',
    target: { kind: 'Any' },
    handler: first,
  });
  const secondId = await shell.invoke('plugin:event|listen', {
    event: 'zarn-data-safety-warning',
    target: { kind: 'Any' },
    handler: second,
  });

  assert.equal(shell.emit('zarn-data-safety-warning', 'one'), 2);
  shell.unregisterListener('zarn-data-safety-warning', firstId);
  assert.equal(
    await shell.invoke('plugin:event|unlisten', { event: 'zarn-data-safety-warning', eventId: secondId }),
    null,
  );
  assert.equal(shell.emit('zarn-data-safety-warning', 'two'), 0);
  assert.equal(shell.emit('other', 'three'), 0);

  assert.deepEqual(received, [
    ['first', { event: 'zarn-data-safety-warning', id: firstId, payload: 'one' }],
    ['second', 'one'],
  ]);
  assert.deepEqual(sent, []);
});

test('a subscription is refused for a bad event name or an unknown handler', async () => {
  const { shell } = installWith(() => ({ ok: null }));
  const handler = shell.transformCallback(() => {});
  for (const event of ['', 'has space', 'dot.name', 42, undefined]) {
    await assert.rejects(shell.invoke('plugin:event|listen', { event, handler }), /^Event name must include only/);
  }
  await assert.rejects(
    shell.invoke('plugin:event|listen', { event: 'ok', handler: handler + 1 }),
    /not a registered callback/,
  );
  assert.throws(() => shell.transformCallback('not a function'), TypeError);
});

test('a failing listener does not keep the event from the others', async () => {
  const received = [];
  const thrown = [];
  const timers = [];
  const window = {};
  load(window, (callback) => timers.push(callback))(async () => '{"ok":null}');
  const isolated = window.__ORVO_SHELL__;
  for (const callback of [
    () => {
      throw new Error('broken');
    },
    (event) => received.push(event.payload),
  ]) {
    await isolated.invoke('plugin:event|listen', { event: 'e', handler: isolated.transformCallback(callback) });
  }
  assert.equal(isolated.emit('e', 'still delivered'), 2);
  assert.deepEqual(received, ['still delivered']);
  for (const timer of timers) {
    try {
      timer();
    } catch (error) {
      thrown.push(error.message);
    }
  }
  assert.deepEqual(thrown, ['broken']);
});

test('the page cannot replace the interface', () => {
  const window = {};
  load(window)(async () => '{"ok":null}');
  const shell = window.__ORVO_SHELL__;
  assert.ok(Object.isFrozen(shell));
  assert.throws(() => {
    'use strict';
    window.__ORVO_SHELL__ = {};
  }, TypeError);
  assert.equal(window.__ORVO_SHELL__, shell);
});

test('a list cut into slices, one per line, is put together again in order, and its reply is the same', async () => {
  const rows = Array.from({ length: 7 }, (_, id) => ({ id, text: `line ${id}\nstill one element` }));
  const slices = [rows.slice(0, 3), rows.slice(3, 4), rows.slice(4)];
  const text = [JSON.stringify({ ok: slices[0] }), ...slices.slice(1).map((slice) => JSON.stringify(slice))].join('\n');
  const window = {};
  load(window)(async () => text);
  assert.deepEqual(await window.__ORVO_SHELL__.invoke('list_purchases'), rows);
});

// A transport that answers with the reply's text cut at the given places, one piece at a time.
const inPieces = (text, cuts) =>
  async function* pieces() {
    let start = 0;
    for (const cut of [...cuts, text.length]) {
      await new Promise((resolve) => setTimeout(resolve, 0));
      yield text.slice(start, cut);
      start = cut;
    }
  };

test('a reply in pieces cut anywhere, inside a line or at its end, is parsed to the same value', async () => {
  const rows = Array.from({ length: 7 }, (_, id) => ({ id, text: `line ${id}\nstill one element ₹` }));
  const text = [
    JSON.stringify({ ok: rows.slice(0, 3) }),
    JSON.stringify(rows.slice(3, 4)),
    JSON.stringify(rows.slice(4)),
  ].join('\n');
  const lineEnds = [...text.matchAll(/\n/g)].map((match) => match.index);
  for (const cuts of [[5], [lineEnds[0]], [lineEnds[0] + 1, lineEnds[1] + 1], [1, 2, lineEnds[1], text.length - 1]]) {
    const window = {};
    load(window)(async () => inPieces(text, cuts)());
    assert.deepEqual(await window.__ORVO_SHELL__.invoke('list_purchases'), rows, `cut at ${cuts}`);
  }
  const window = {};
  load(window)(async () => inPieces('{"error":"Database is locked"}', [9])());
  await assert.rejects(window.__ORVO_SHELL__.invoke('list_purchases'), (error) => error === 'Database is locked');
});

test('a reply whose pieces fail midway rejects with the failure text', async () => {
  const window = {};
  load(window)(async () =>
    (async function* failing() {
      yield '{"ok":[1,2';
      throw 'The reply is no longer held';
    })(),
  );
  await assert.rejects(
    window.__ORVO_SHELL__.invoke('list_purchases'),
    (error) => error === 'The reply is no longer held',
  );
});
