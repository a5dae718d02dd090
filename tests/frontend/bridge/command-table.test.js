// The page against the back end's command table, as the build writes it from the table itself
// (command_table.json in the build folder: each command's name, kind and argument keys). A command added to
// the back end's table alone fails here with its name until the page can invoke it.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { sent } from '../support/recording-shell.js';
import { mayChangeLists } from '../../../frontend/app/held-lists.js';
import { api } from '../../../frontend/bridge/api.js';

const repo = path.join(path.dirname(fileURLToPath(import.meta.url)), '../../..');
const build = process.env.ORVO_BUILD_DIR ?? path.join(repo, 'build');
const table = JSON.parse(readFileSync(path.join(build, 'command_table.json'), 'utf8'));

// One value per parameter, told apart by its place: a method passes it on as it is, or (registerOwner,
// createEstimate, updateEstimate) sends a copy of it with fields set over it. More than any method takes.
const parameters = Array.from({ length: 6 }, (_, place) => ({ place }));
const fromParameter = (value, place) => value === parameters[place] || value?.place === place;

// What each method sends when called with `parameters`: method name to [command, arguments].
async function invokedByEachMethod() {
  const invoked = new Map();
  for (const method of Object.keys(api)) {
    sent.length = 0;
    await api[method](...parameters);
    assert.equal(sent.length, 1, `api.${method} sends one command`);
    invoked.set(method, sent[0]);
  }
  return invoked;
}

test("every command of the back end's table has one api method, sending its keys from the method's parameters in order", async () => {
  const invoked = await invokedByEachMethod();
  const methodsOf = (name) => [...invoked].filter(([, [command]]) => command === name).map(([method]) => method);
  for (const { name, keys } of table) {
    const methods = methodsOf(name);
    assert.equal(methods.length, 1, `${name}: ${methods.length} api methods invoke it; give it one in api.js`);
    const args = invoked.get(methods[0])[1];
    assert.deepEqual(Object.keys(args), keys, `api.${methods[0]} sends the argument keys of ${name}`);
    Object.values(args).forEach((value, place) =>
      assert.ok(fromParameter(value, place), `api.${methods[0]} fills ${keys[place]} from its parameter ${place + 1}`),
    );
  }
  const known = new Set(table.map(({ name }) => name));
  for (const [method, [command]] of invoked)
    assert.ok(known.has(command), `api.${method} invokes ${command}, which the back end's table does not hold`);
});

test('the held stock lists are dropped by exactly the commands that may change them: writes and the restore', () => {
  for (const { name, kind } of table) {
    const changes = kind === 'write' || kind === 'restore';
    const told = changes ? 'may change them, yet keeps' : 'changes none, yet drops';
    assert.equal(mayChangeLists(name), changes, `${name} (${kind}) ${told} them: see frontend/app/held-lists.js`);
  }
});
