import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  describeInvoiceItems,
  expandedDescription,
  invoiceItems,
  parseInvoiceItemsLoose,
} from '../../../frontend/domain/invoice-items.js';

const invoice = { description: 'Screen replacement', subtotalMinor: 5000, discountMinor: 500, taxMinor: 810 };

test('invoiceItems gives the sale rows, or one line made of the invoice', () => {
  assert.deepEqual(invoiceItems(invoice), [
    {
      item: 'Screen replacement',
      serial: '',
      hsn: '',
      qty: 1,
      priceMinor: 5000,
      discountMinor: 500,
      rateMinor: 4500,
      gstMinor: 810,
      totalMinor: 5310,
    },
  ]);
  const rows = [
    { item: 'Phone', qty: 2, gstMinor: 1800, totalMinor: 11800 },
    { item: 'Glass', gstMinor: 0, totalMinor: 500 },
  ];
  assert.deepEqual(invoiceItems({ ...invoice, description: JSON.stringify(rows) }), rows);
  // A list the back end takes for free text (a row without its GST or total, a figure that is no whole number
  // of paise, an element that is no object) is its own words here too.
  const whole = '{"item":"Phone","gstMinor":1800,"totalMinor":11800}';
  const freeText = [
    '[{"item":"Phone","qty":2}]',
    '[{"item":"Phone","totalMinor":11800}]',
    '[{"item":"Phone","gstMinor":1800}]',
    ...['"1800"', 'null', 'true', '{}', '[1800]', '1800.5'].flatMap((figure) => [
      `[${whole},{"item":"Cover","gstMinor":${figure},"totalMinor":500}]`,
      `[{"item":"Cover","gstMinor":0,"totalMinor":${figure}}]`,
    ]),
    `[${whole},"note"]`,
    `[${whole},null]`,
    `[${whole},[]]`,
  ];
  for (const description of ['[]', '{"item":"Phone"}', '[oops', '', ...freeText]) {
    const [only, ...rest] = invoiceItems({ ...invoice, description });
    assert.equal(only.item, description);
    assert.equal(rest.length, 0);
  }
});

test('parseInvoiceItemsLoose reads a list, drops other JSON and keeps plain text as one line', () => {
  assert.deepEqual(parseInvoiceItemsLoose(''), []);
  assert.deepEqual(parseInvoiceItemsLoose(undefined), []);
  assert.deepEqual(parseInvoiceItemsLoose('[1,{"item":"x"}]'), [1, { item: 'x' }]);
  assert.deepEqual(parseInvoiceItemsLoose('{"item":"x"}'), []);
  assert.deepEqual(parseInvoiceItemsLoose('5'), []);
  assert.deepEqual(parseInvoiceItemsLoose('Screen [new]'), [
    { item: 'Screen [new]', serial: '', hsn: '', qty: 1, rate: 0, gst: 0 },
  ]);
});

test('describeInvoiceItems numbers the lines with their details', () => {
  const items = [
    { item: 'Phone', serial: 'IMEI1', hsn: '8517', qty: 1, rate: 15000, gst: 18 },
    { item: 'Labour', serial: '', hsn: '', qty: 1.5, rate: 99.999, gst: 0 },
  ];
  assert.equal(
    describeInvoiceItems(JSON.stringify(items)),
    '1. Phone | Sl No: IMEI1 | HSN: 8517 | Qty: 1 | Rate: 15000.00 | GST: 18%\n2. Labour | Qty: 1.5 | Rate: 100.00 | GST: 0%',
  );
  assert.equal(describeInvoiceItems('[not json'), '1. [not json | Qty: 1 | Rate: 0.00 | GST: 0%');
  assert.equal(describeInvoiceItems('[]'), '');
  // Sale rows have no rupee rate.
  assert.throws(() => describeInvoiceItems('[{"item":"Phone","qty":1,"rateMinor":100}]'));
  assert.throws(() => describeInvoiceItems('[{"item":"Phone","rate":"5"}]'));
  assert.throws(() => describeInvoiceItems('[null]'));
});

test('a description beginning with a bracket shows as its numbered text when that can be made', () => {
  assert.equal(
    expandedDescription(' [{"item":"Fan","qty":2,"rate":5,"gst":0}]'),
    '1. Fan | Qty: 2 | Rate: 5.00 | GST: 0%',
  );
  assert.equal(expandedDescription('[not json'), '1. [not json | Qty: 1 | Rate: 0.00 | GST: 0%');
  const kept = ['[]', '[{"item":"Phone","rateMinor":100}]', 'Screen replacement', '', '  '];
  for (const value of kept) assert.equal(expandedDescription(value), value);
});
