import assert from 'node:assert/strict';
import { test } from 'node:test';
import { nameKey } from '../../../frontend/domain/names.js';

test('a typed name and a name on record meet in any letter case, spaces around left out', () => {
  const cases = [
    ['  Phone CASE ', 'phone case'],
    ['Motherboard\trepair\n', 'motherboard\trepair'],
    ['Inside  spaces stay', 'inside  spaces stay'],
    [null, ''],
    [undefined, ''],
    [42, '42'],
  ];
  for (const [typed, key] of cases) assert.equal(nameKey(typed), key, String(typed));
});
