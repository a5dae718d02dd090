import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import {
  fixedTotalAmounts,
  saleInvoiceRequest,
  saleLineAmounts,
  saleRowRecord,
  saleRowStock,
} from '../../../frontend/domain/sale-rows.js';

// The descriptions the back end's tests read through its stock reader.
const sharedDescriptions = JSON.parse(readFileSync(new URL('../../sale_row_descriptions.json', import.meta.url)));

test('saleLineAmounts takes the GST out of the discounted, GST-inclusive total', () => {
  const cases = [
    [
      [100, 10, 3, 18],
      {
        priceMinor: 10000,
        discountMinor: 1000,
        netRateMinor: 9000,
        totalMinor: 27000,
        taxableMinor: 22881,
        gstMinor: 4119,
        savedMinor: 3000,
      },
    ],
    [
      [3.33, 0, 1.5, 0],
      {
        priceMinor: 333,
        discountMinor: 0,
        netRateMinor: 333,
        totalMinor: 500,
        taxableMinor: 500,
        gstMinor: 0,
        savedMinor: 0,
      },
    ],
    [
      [118, 0, 1, 18],
      {
        priceMinor: 11800,
        discountMinor: 0,
        netRateMinor: 11800,
        totalMinor: 11800,
        taxableMinor: 10000,
        gstMinor: 1800,
        savedMinor: 0,
      },
    ],
    [
      [10, 0, 1, 12.5],
      {
        priceMinor: 1000,
        discountMinor: 0,
        netRateMinor: 1000,
        totalMinor: 1000,
        taxableMinor: 889,
        gstMinor: 111,
        savedMinor: 0,
      },
    ],
    // Empty and non-numeric fields count as 0.
    [
      ['', 'x', '2', ''],
      { priceMinor: 0, discountMinor: 0, netRateMinor: 0, totalMinor: 0, taxableMinor: 0, gstMinor: 0, savedMinor: 0 },
    ],
    [
      ['50', '5', 'abc', '18'],
      {
        priceMinor: 5000,
        discountMinor: 500,
        netRateMinor: 4500,
        totalMinor: 0,
        taxableMinor: 0,
        gstMinor: 0,
        savedMinor: 0,
      },
    ],
  ];
  for (const [args, expected] of cases) assert.deepEqual(saleLineAmounts(...args), expected, JSON.stringify(args));
});

test('halves round towards positive infinity', () => {
  // 2.5 paise of saving rounds up, -2.5 rounds towards zero.
  assert.equal(saleLineAmounts(1, 0.05, 0.5, 0).savedMinor, 3);
  assert.equal(saleLineAmounts(1, -0.05, 0.5, 0).savedMinor, -2);
});

test('a typed total fixes the row and the other figures follow it', () => {
  assert.deepEqual(fixedTotalAmounts(100, 10, 3, 18, 25000), {
    priceMinor: 10000,
    discountMinor: 1000,
    netRateMinor: 25000 / 3,
    totalMinor: 25000,
    taxableMinor: 21186,
    gstMinor: 3814,
    savedMinor: 5000,
  });
  // A total above the price saves nothing; a quantity of 0 divides as 0.01.
  assert.equal(fixedTotalAmounts(100, 0, 1, 0, 12000).savedMinor, 0);
  assert.equal(fixedTotalAmounts(100, 0, 0, 0, 500).netRateMinor, 50000);
});

test('a stored sale row has its keys in order and a purchaseId only when bound', () => {
  const amounts = saleLineAmounts(100, 10, 3, 18);
  const bound = saleRowRecord(
    { item: ' Phone ', serial: ' A\nB \n', hsn: ' 8517 ', qty: '3', purchaseId: '7' },
    amounts,
  );
  assert.equal(
    JSON.stringify(bound),
    '{"item":"Phone","serial":"A\\nB","hsn":"8517","qty":3,"priceMinor":10000,"discountMinor":1000,"rateMinor":7627,"gstMinor":4119,"totalMinor":27000,"purchaseId":7}',
  );
  for (const purchaseId of [undefined, null, '', '  ', 'x', 1.5]) {
    const row = saleRowRecord({ item: 'Labour', serial: '', hsn: '', qty: 1, purchaseId }, amounts);
    assert.equal('purchaseId' in row, false, String(purchaseId));
  }
  assert.equal(saleRowRecord({ item: '  ', qty: 1 }, amounts), null);
  // The taxable rate of a row of quantity 0 divides by 0.01.
  assert.equal(saleRowRecord({ item: 'X', qty: 0 }, { ...amounts, taxableMinor: 100 }).rateMinor, 10000);
});

function line(item, price, qty, rate, extra = {}) {
  return { fields: { item, serial: '', hsn: '9987', qty, ...extra }, amounts: saleLineAmounts(price, 0, qty, rate) };
}

test('the invoice request carries the taxable sum and the blended rate of the rows', () => {
  const lines = [line('Phone', 118, 1, 18, { purchaseId: 4 }), line('', 50, 1, 5), line('Cover', 105, 1, 5)];
  const { request, rows, grandTotalMinor } = saleInvoiceRequest(lines, {
    jobId: 9,
    gstEnabled: true,
    roundOff: '-0.5',
    paymentStatus: 'paid',
  });
  assert.deepEqual(Object.keys(request), [
    'jobId',
    'documentType',
    'description',
    'subtotalMinor',
    'discountMinor',
    'roundOffMinor',
    'taxRateBasisPoints',
    'paymentStatus',
  ]);
  assert.equal(rows.length, 2);
  assert.equal(request.description, JSON.stringify(rows));
  assert.equal(request.subtotalMinor, 20000);
  assert.equal(request.discountMinor, 0);
  assert.equal(request.roundOffMinor, -50);
  // (1800 + 500) * 10000 / 20000
  assert.equal(request.taxRateBasisPoints, 1150);
  assert.equal(request.documentType, 'tax_invoice');
  assert.equal(request.jobId, 9);
  assert.equal(request.paymentStatus, 'paid');
  assert.equal(grandTotalMinor, 22250);
});

test('the request’s rows hold together as the back end checks them, their GST making the grand total', () => {
  const lines = [line('Phone', 999, 1, 18), line('Cover', 105, 1, 5)];
  const { request, rows, grandTotalMinor } = saleInvoiceRequest(lines, {
    gstEnabled: true,
    roundOff: -0.4,
    paymentStatus: 'unpaid',
  });
  // The blended rate 1663 goes with the rows as the invoice's rate; the tax is the rows' own.
  assert.equal(request.taxRateBasisPoints, 1663);
  const taxable = rows.reduce((sum, row) => sum + row.totalMinor - row.gstMinor, 0);
  const gst = rows.reduce((sum, row) => sum + row.gstMinor, 0);
  assert.deepEqual([request.subtotalMinor, request.discountMinor, gst], [taxable, 0, 15739]);
  assert.equal(grandTotalMinor, request.subtotalMinor + gst + request.roundOffMinor);
  assert.equal(grandTotalMinor, 110360);
});

test('rate 0 without GST, with only zero-rated rows, or without taxable value', () => {
  const options = { roundOff: 0, paymentStatus: 'unpaid' };
  assert.equal(
    saleInvoiceRequest([line('A', 118, 1, 18)], { ...options, gstEnabled: false }).request.taxRateBasisPoints,
    0,
  );
  assert.equal(
    saleInvoiceRequest([line('A', 118, 1, 18)], { ...options, gstEnabled: false }).request.documentType,
    'invoice',
  );
  assert.equal(
    saleInvoiceRequest([line('A', 100, 1, 0)], { ...options, gstEnabled: true }).request.taxRateBasisPoints,
    0,
  );
  assert.equal(
    saleInvoiceRequest([line('A', 0, 1, 18)], { ...options, gstEnabled: true }).request.taxRateBasisPoints,
    0,
  );
  assert.equal(saleInvoiceRequest([], { ...options, gstEnabled: true }).request.description, '[]');
  // An edited invoice keeps its own type.
  assert.equal(
    saleInvoiceRequest([line('A', 118, 1, 18)], { ...options, gstEnabled: true, documentType: 'proforma' }).request
      .documentType,
    'proforma',
  );
});

test('the page reads every shared description as the back end counts its stock', () => {
  for (const { name, description, rows, refused } of sharedDescriptions) {
    // The back end refuses to store these, because the page reads them as a list it cannot read alike.
    if (refused) assert.notEqual(saleRowStock(description), null, name);
    else assert.deepEqual(saleRowStock(description), rows, name);
  }
});
