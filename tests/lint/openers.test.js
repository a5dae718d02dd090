// The frame's openers as the page's screens wire them, read from the sources: a name opened with openWith
// that no screen registers fails only when the owner presses the button that opens it.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

const screens = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'frontend', 'screens');

const sources = readdirSync(screens, { recursive: true })
  .filter((file) => file.endsWith('.js'))
  .map((file) => ({ file, text: readFileSync(path.join(screens, file), 'utf8') }));

// [name, file] for every call of `call` with a quoted name first.
const namesGiven = (call) =>
  sources.flatMap(({ file, text }) =>
    [...text.matchAll(new RegExp(`\\b${call}\\(\\s*'([^']+)'`, 'g'))].map((match) => [match[1], file]),
  );

test('every opener a screen opens is registered by one screen, and every one registered is opened', () => {
  const registered = namesGiven('registerOpener');
  const opened = namesGiven('openWith');
  assert.ok(registered.length > 0 && opened.length > 0, 'the scan finds the calls');
  const names = registered.map(([name]) => name);
  assert.deepEqual(names, [...new Set(names)], 'a name is registered once');
  for (const [name, file] of opened)
    assert.ok(names.includes(name), `${file} opens "${name}", which no screen registers`);
  for (const [name, file] of registered)
    assert.ok(
      opened.some(([used]) => used === name),
      `${file} registers "${name}", which no screen opens`,
    );
});
