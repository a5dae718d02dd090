import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { saleRowList, stockRows } from '../../../frontend/domain/invoice-items.js';
import {
  fixedTotalAmounts,
  itemFieldText,
  keptAmounts,
  saleInvoiceRequest,
  saleLineAmounts,
  saleRowRecord,
  soldAtRatePercent,
} from '../../../frontend/domain/sale-rows.js';

// The descriptions the back end's tests read through its stock reader.
const sharedDescriptions = JSON.parse(readFileSync(new URL('../../sale_row_descriptions.json', import.meta.url)));

// What a stored description takes from stock, read as the page gives an edited invoice's units back
// (stockRows): null for a description that is no JSON array, else for each row object its batch (a whole
// number, else null), its quantity (a number, else null) and its serial numbers (a text, else empty). The
// back end's stock check and stock list read every description an invoice may store the same way, and refuse
// to store one they would read otherwise.
function saleRowStock(description) {
  try {
    if (!Array.isArray(JSON.parse(description))) return null;
  } catch {
    return null;
  }
  return stockRows(description).map((row) => ({
    purchaseId: Number.isSafeInteger(row.purchaseId) ? row.purchaseId : null,
    qty: typeof row.qty === 'number' ? row.qty : null,
    serial: typeof row.serial === 'string' ? row.serial : '',
  }));
}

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
        gstRateBasisPoints: 1800,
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
        gstRateBasisPoints: 0,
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
        gstRateBasisPoints: 1800,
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
        gstRateBasisPoints: 1250,
        savedMinor: 0,
      },
    ],
    // Empty and non-numeric fields count as 0.
    [
      ['', 'x', '2', ''],
      {
        priceMinor: 0,
        discountMinor: 0,
        netRateMinor: 0,
        totalMinor: 0,
        taxableMinor: 0,
        gstMinor: 0,
        gstRateBasisPoints: 0,
        savedMinor: 0,
      },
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
        gstRateBasisPoints: 1800,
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
    gstRateBasisPoints: 1800,
    savedMinor: 5000,
  });
  // A total above the price saves nothing; a quantity of 0 divides as 0.01.
  assert.equal(fixedTotalAmounts(100, 0, 1, 0, 12000).savedMinor, 0);
  assert.equal(fixedTotalAmounts(100, 0, 0, 0, 500).netRateMinor, 50000);
});

test('a stored sale row has its keys in order, the rate it is sold at, and a purchaseId only when bound', () => {
  const amounts = saleLineAmounts(100, 10, 3, 18);
  const bound = saleRowRecord(
    { item: ' Phone ', serial: ' A\nB \n', hsn: ' 8517 ', qty: '3', purchaseId: '7' },
    amounts,
  );
  assert.equal(
    JSON.stringify(bound),
    '{"item":"Phone","serial":"A\\nB","hsn":"8517","qty":3,"priceMinor":10000,"discountMinor":1000,"rateMinor":7627,"gstMinor":4119,"totalMinor":27000,"gstRateBasisPoints":1800,"purchaseId":7}',
  );
  for (const purchaseId of [undefined, null, '', '  ', 'x', 1.5]) {
    const row = saleRowRecord({ item: 'Labour', serial: '', hsn: '', qty: 1, purchaseId }, amounts);
    assert.equal('purchaseId' in row, false, String(purchaseId));
  }
  assert.equal(saleRowRecord({ item: '  ', qty: 1 }, amounts), null);
  // The taxable rate of a row of quantity 0 divides by 0.01.
  assert.equal(saleRowRecord({ item: 'X', qty: 0 }, { ...amounts, taxableMinor: 100 }).rateMinor, 10000);
});

// Rows as an earlier release stored them (no recorded rate), and what the rate they were sold at makes of a
// new quantity: the GST is the new total's at that rate, as a new row at that rate would have it.
test('a saved row is taxed at the rate it was sold at, recorded or found among the shop’s rates', () => {
  const sold = (price, rate) => saleLineAmounts(price, 0, 1, rate);
  const older = (amounts) => ({ totalMinor: amounts.totalMinor, gstMinor: amounts.gstMinor });
  const cases = [
    // [row, shop rates, rate sold at, price, new quantity, GST at the new quantity]
    [older(sold(9.99, 5)), { defaultRate: 1800 }, 5, 9.99, 100, 4757],
    [older(sold(0.05, 18)), { defaultRate: 1800 }, 18, 0.05, 100, 76],
    [older(sold(1.01, 18)), { defaultRate: 1800 }, 18, 1.01, 7, 108],
    [older(sold(149, 28)), { defaultRate: 1800 }, 28, 149, 2, 6519],
    [older(sold(2499, 18)), { defaultRate: 1800 }, 18, 2499, 3, 114361],
    // 12, 18 and 28 % all give ₹0.05 its one paisa: the batch's rate, then the item master's, decide.
    [older(sold(0.05, 28)), { batch: 2800, master: 1200, defaultRate: 1800 }, 28, 0.05, 1, 1],
    [older(sold(0.05, 12)), { master: 1200, defaultRate: 1800 }, 12, 0.05, 1, 1],
    // A recorded rate is taken as it is, whatever the figures imply (₹9.99 at 5 % implies 5.047 %).
    [{ ...older(sold(9.99, 5)), gstRateBasisPoints: 500 }, { defaultRate: 2800 }, 5, 9.99, 1, 48],
    // One that does not give the row its GST is not: ₹118.00 sold at 18 % recorded as 100 %, 7 %, 28 % or -0
    // is found as an older row is, and taxed at 18 % for a new quantity of 5 (₹90.00).
    ...[10000, 700, 2800, -0].map((points) => [
      { ...older(sold(118, 18)), gstRateBasisPoints: points },
      { defaultRate: 1800 },
      18,
      118,
      5,
      9000,
    ]),
    [{ ...older(sold(118, 18)), gstRateBasisPoints: 2800 }, { batch: 500, defaultRate: 2800 }, 18, 118, 5, 9000],
    // Stored by an earlier edit at the rate the figures implied: none of the shop's rates gives its GST back.
    // It takes its batch's rate, else the nearest.
    [{ totalMinor: 1010, gstMinor: 150 }, { defaultRate: 1800 }, 18, 1.01, 10, 154],
    [{ totalMinor: 1010, gstMinor: 150 }, { batch: 1200, defaultRate: 1800 }, 12, 1.01, 10, 108],
  ];
  for (const [row, shop, rate, price, qty, gst] of cases) {
    const name = JSON.stringify([row, shop]);
    assert.equal(soldAtRatePercent(row, shop, 0), rate, name);
    assert.equal(saleLineAmounts(price, 0, qty, rate).gstMinor, gst, name);
  }
  // Without taxable value, or with a GST no invoice may store (an older conversion's last line), the
  // invoice's rate.
  assert.equal(soldAtRatePercent({ totalMinor: 0, gstMinor: 0 }, { defaultRate: 1800 }, 12), 12);
  assert.equal(soldAtRatePercent({ totalMinor: 6, gstMinor: -1 }, { defaultRate: 1800 }, 18), 18);
});

test('a saved row unchanged keeps the GST it was issued with', () => {
  // A converted line of ₹0.06 given no paisa of its invoice's tax, at 18 %.
  assert.deepEqual(keptAmounts('0.06', '0', 1, 18, 6, 0), {
    ...fixedTotalAmounts('0.06', '0', 1, 18, 6),
    taxableMinor: 6,
    gstMinor: 0,
  });
  assert.equal(fixedTotalAmounts('0.06', '0', 1, 18, 6).gstMinor, 1);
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
  const proforma = { documentType: 'proforma', description: JSON.stringify([{ item: 'A' }]) };
  assert.equal(
    saleInvoiceRequest([line('A', 118, 1, 18)], { ...options, gstEnabled: true, invoice: proforma }).request
      .documentType,
    'proforma',
  );
});

// A proforma of free text at 12 %: ₹100.00 gross, ₹10.00 off, ₹10.80 of GST, shown as its one line. The text
// as the Create billing document dialog writes it, and a list the back end keeps as free text.
for (const [description, item] of [
  ['Screen replacement\nSerial numbers: A1', 'Screen replacement Serial numbers: A1'],
  ['[{"item":"Screen","qty":1,"totalMinor":10080}]', '[{"item":"Screen","qty":1,"totalMinor":10080}]'],
])
  test(`an invoice of free text saved with its line unchanged is stored as it stands: ${item}`, () => {
    const invoice = {
      documentType: 'proforma',
      description,
      subtotalMinor: 10000,
      discountMinor: 1000,
      taxMinor: 1080,
      taxRateBasisPoints: 1200,
    };
    // The row's item field holds the text on one line.
    const fields = { item: itemFieldText(invoice.description), serial: '', hsn: '', qty: '1' };
    assert.equal(fields.item, item);
    const shown = { fields, amounts: keptAmounts('100.00', '10.00', '1', 12, 10080, 1080) };
    const options = { jobId: 3, gstEnabled: true, roundOff: '0.20', paymentStatus: 'paid', invoice };
    const { request, grandTotalMinor } = saleInvoiceRequest([shown, line('', 5, 1, 0)], options);
    assert.deepEqual(request, {
      jobId: 3,
      documentType: 'proforma',
      description: invoice.description,
      subtotalMinor: 10000,
      discountMinor: 1000,
      roundOffMinor: 20,
      taxRateBasisPoints: 1200,
      paymentStatus: 'paid',
    });
    assert.equal(grandTotalMinor, 10100);
    // Any change, or a row more, stores the rows as a sale-row list.
    const changed = [
      [{ ...shown, fields: { ...fields, qty: '2' }, amounts: saleLineAmounts('100.00', '10.00', '2', 12) }],
      [{ ...shown, fields: { ...fields, hsn: '9987' } }],
      [shown, line('Cover', 50, 1, 12)],
    ];
    for (const lines of changed) {
      const { request: stored, rows } = saleInvoiceRequest(lines, options);
      assert.equal(stored.description, JSON.stringify(rows));
      assert.equal(stored.discountMinor, 0);
    }
  });

test('every shared description reads, as JSON, as the back end counts its stock and taxes its rows', () => {
  for (const { name, description, rows, refused, saleRows = false } of sharedDescriptions) {
    // The back end refuses to store these, because the page reads them as a list it cannot read alike.
    if (refused) assert.notEqual(saleRowStock(description), null, name);
    else assert.deepEqual(saleRowStock(description), rows, name);
    // Printed and edited row by row exactly when the back end taxes it by its rows; else as its text.
    assert.equal(saleRowList(description).length > 0, saleRows, name);
  }
});
