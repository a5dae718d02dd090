import assert from 'node:assert/strict';
import { test } from 'node:test';

process.env.TZ = 'Asia/Kolkata';
const { formatDate, formatDateTime, formatIsoDate, formatStoredDate, localIsoDate, parseStoredTimestamp } =
  await import('../../../frontend/domain/dates.js');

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
  assert.equal(localIsoDate(new Date(2024, 0, 5, 0, 30)), '2024-01-05');
});

// Node's default locale is the system's (en-US here), which writes the month first: the dates must not follow it.
test('every date is shown day first, whatever the default locale', () => {
  const cases = [
    [formatStoredDate, '2024-03-17 20:15:00', '18/03/2024'],
    [formatStoredDate, '2024-12-05 03:00:00', '05/12/2024'],
    [formatStoredDate, 'not a time', 'not a time'],
    [formatStoredDate, null, ''],
    [formatIsoDate, '2026-12-16', '16/12/2026'],
    [formatIsoDate, '2026-01-02', '02/01/2026'],
    [formatIsoDate, '', ''],
    [formatIsoDate, null, ''],
    [formatIsoDate, '16/12/2026', '16/12/2026'],
    [formatDate, new Date(2026, 11, 16, 23, 59), '16/12/2026'],
    [formatDate, new Date(987, 0, 5), '05/01/0987'],
  ];
  for (const [format, value, shown] of cases) assert.equal(format(value), shown, `${format.name}(${value})`);
});

test('a date and time shows the date day first and the time as Indian English writes it', () => {
  assert.equal(formatDateTime(new Date(2026, 11, 16, 20, 5)), '16/12/2026, 8:05 pm');
  assert.equal(formatDateTime(new Date(2026, 0, 2, 0, 30)), '02/01/2026, 12:30 am');
});
