import assert from 'node:assert/strict';
import { test } from 'node:test';

process.env.TZ = 'Asia/Kolkata';
const { formatStoredDate, localIsoDate, parseStoredTimestamp } = await import('../../../frontend/domain/dates.js');

test('stored timestamps are read as UTC, whatever the engine thinks of the format', () => {
  const cases = [
    ['2024-03-17 20:15:30', '2024-03-17T20:15:30.000Z'],
    ['2024-03-17T20:15:30', '2024-03-17T20:15:30.000Z'],
    ['2024-03-17 20:15:30.123', '2024-03-17T20:15:30.000Z'],
    ['2024-03-17 20:15:30Z', '2024-03-17T20:15:30.000Z'],
    ['2024-02-29 00:00:00', '2024-02-29T00:00:00.000Z'],
    ['2023-02-29 00:00:00', null],
    ['2024-03-17', null],
    ['17/03/2024 20:15', null],
    ['', null],
    [null, null],
  ];
  for (const [text, iso] of cases) assert.equal(parseStoredTimestamp(text)?.toISOString() ?? null, iso, String(text));
});

test('a stored timestamp falls on the local calendar date of its moment', () => {
  assert.equal(localIsoDate(parseStoredTimestamp('2024-03-17 20:15:00')), '2024-03-18');
  assert.equal(localIsoDate(parseStoredTimestamp('2024-03-17 18:29:59')), '2024-03-17');
  assert.equal(formatStoredDate('2024-03-17 20:15:00'), new Date(2024, 2, 18).toLocaleDateString());
  assert.equal(formatStoredDate('not a time'), 'not a time');
  assert.equal(localIsoDate(new Date(2024, 0, 5, 0, 30)), '2024-01-05');
});
