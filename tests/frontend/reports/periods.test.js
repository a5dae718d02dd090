import assert from 'node:assert/strict';
import { test } from 'node:test';
import { defaultPeriod, monthPeriod, purchasesWithin } from '../../../frontend/screens/reports/reports-page/periods.js';

test('a chosen month runs from its first day to its last', () => {
  const cases = [
    ['2024-02', { from: '2024-02-01', to: '2024-02-29' }],
    ['2023-02', { from: '2023-02-01', to: '2023-02-28' }],
    ['1900-02', { from: '1900-02-01', to: '1900-02-28' }],
    ['2000-02', { from: '2000-02-01', to: '2000-02-29' }],
    ['2023-04', { from: '2023-04-01', to: '2023-04-30' }],
    ['2024-12', { from: '2024-12-01', to: '2024-12-31' }],
    ['', null],
    ['2024-13', null],
    ['2024-1', null],
  ];
  for (const [month, period] of cases) assert.deepEqual(monthPeriod(month), period, month);
});

test('the default period is the local month so far, east of UTC just after midnight on the first too', () => {
  const zone = process.env.TZ;
  process.env.TZ = 'Asia/Kolkata';
  try {
    // 01:00 on 1 April in Kolkata is still 31 March in UTC.
    assert.deepEqual(defaultPeriod(new Date('2024-03-31T19:30:00Z')), { from: '2024-04-01', to: '2024-04-01' });
    assert.deepEqual(defaultPeriod(new Date('2024-03-15T06:00:00Z')), { from: '2024-03-01', to: '2024-03-15' });
  } finally {
    if (zone === undefined) delete process.env.TZ;
    else process.env.TZ = zone;
  }
});

test('the purchase view lists purchases dated within the period, both ends included', () => {
  const dated = (purchaseDate) => ({ purchaseDate });
  const purchases = ['2024-02-29', '2024-03-01', '2024-03-15', '2024-03-31', '2024-04-01'].map(dated);
  const within = purchasesWithin(purchases, { from: '2024-03-01', to: '2024-03-31' });
  assert.deepEqual(
    within.map((purchase) => purchase.purchaseDate),
    ['2024-03-01', '2024-03-15', '2024-03-31'],
  );
});
