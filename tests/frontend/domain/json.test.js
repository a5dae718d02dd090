import assert from 'node:assert/strict';
import { test } from 'node:test';
import { parseJsonArray } from '../../../frontend/domain/json.js';

test('parseJsonArray gives the array a text holds and an empty list for anything else', () => {
  const cases = [
    ['[1,2]', [1, 2]],
    ['[{"item":"Screen","qty":1}]', [{ item: 'Screen', qty: 1 }]],
    ['[]', []],
    ['{"a":1}', []],
    ['"text"', []],
    ['null', []],
    ['', []],
    ['not json', []],
    ['[1,', []],
    [null, []],
    [undefined, []],
  ];
  for (const [text, list] of cases) assert.deepEqual(parseJsonArray(text), list, String(text));
});
