import assert from 'node:assert/strict';
import { test } from 'node:test';
import { fixedTotalAmounts, saleInvoiceRequest, saleLineAmounts } from '../../../frontend/domain/sale-rows.js';
import { saleTotals } from '../../../frontend/screens/billing/add-sale/sale-totals.js';

// Rows as the page holds them: the item typed and the amounts worked out from the row's fields.
const rows = [
  { item: 'Screen guard', amounts: saleLineAmounts('1180', '0', '1', '18') },
  { item: ' Charger ', amounts: saleLineAmounts('500', '50', '2', '0') },
  { item: '   ', amounts: saleLineAmounts('999', '0', '1', '18') },
  { item: 'Battery', amounts: fixedTotalAmounts('1000', '0', '1', '12', 95000) },
];

test('the totals bill the rows with an item, add the round off to the grand total and sum what was saved', () => {
  assert.deepEqual(saleTotals(rows, '-0.40'), {
    taxableMinor: 100000 + 90000 + 84821,
    gstMinor: 18000 + 0 + 10179,
    grandMinor: 118000 + 90000 + 95000 - 40,
    savedMinor: 10000 + 5000,
  });
  const cases = [
    ['', 0],
    ['0.5', 50],
    ['not a number', 0],
  ];
  for (const [roundOff, added] of cases)
    assert.equal(saleTotals(rows, roundOff).grandMinor, 303000 + added, `round off "${roundOff}"`);
  assert.deepEqual(saleTotals([rows[2]], '0'), { taxableMinor: 0, gstMinor: 0, grandMinor: 0, savedMinor: 0 });
});

test('the grand total shown is the one the save stores, row by row', () => {
  for (let count = 0; count <= rows.length; count += 1) {
    const shown = rows.slice(0, count);
    const lines = shown.map(({ item, amounts }) => ({ fields: { item, qty: '1' }, amounts }));
    const saved = saleInvoiceRequest(lines, { jobId: 1, gstEnabled: true, roundOff: '0.25', paymentStatus: 'unpaid' });
    const totals = saleTotals(shown, '0.25');
    assert.equal(totals.grandMinor, saved.grandTotalMinor, `${count} rows`);
    assert.equal(totals.taxableMinor, saved.request.subtotalMinor, `${count} rows`);
  }
});
