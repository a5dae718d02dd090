import assert from 'node:assert/strict';
import { test } from 'node:test';
import { splitSerialNumbers } from '../../../frontend/domain/serial-numbers.js';
import { serialLimit, serialRefusal } from '../../../frontend/domain/serial-numbers.js';

test('splitSerialNumbers keeps the trimmed serial numbers in order and drops blanks and N/A', () => {
  const cases = [
    ['A1\r\n\n  n/a  \nB2 ', ['A1', 'B2']],
    ['', []],
    [null, []],
    ['N/A\nn/A', []],
    ['N/A1\nNA', ['N/A1', 'NA']],
    ['  \t\n\r\n', []],
    ['x\ry', ['x\ry']], // a carriage return alone does not end a line
    ['a1\nA1', ['a1', 'A1']], // repeats are the picker's and the back end's to refuse
  ];
  for (const [text, expected] of cases) assert.deepEqual(splitSerialNumbers(text), expected, JSON.stringify(text));
});

test('the serial limit is the quantity rounded down, none for an empty or negative one', () => {
  const cases = [
    ['2', 2],
    ['2.7', 2],
    ['0.5', 0],
    ['', 0],
    ['  ', 0],
    ['-1', 0],
    ['abc', 0],
    [undefined, 0],
  ];
  for (const [quantity, limit] of cases) assert.equal(serialLimit(quantity), limit, String(quantity));
});

test('a serial number is refused past the limit, as a repeat in any letter case, or as N/A', () => {
  const refused = 'Enter a unique serial number within the quantity.';
  const cases = [
    [['A1'], 'B2', 2, null],
    [['A1'], 'a1', 2, refused],
    [['A1', 'B2'], 'C3', 2, refused],
    [[], 'n/a', 1, refused],
    [[], 'X', 0, refused],
  ];
  for (const [added, candidate, limit, expected] of cases)
    assert.equal(serialRefusal(added, candidate, limit), expected, `${added} + ${candidate} within ${limit}`);
});
