import assert from 'node:assert/strict';
import { test } from 'node:test';
import { saleLineAmounts } from '../../../frontend/domain/sale-rows.js';
import {
  editsWithGst,
  savedDocumentType,
  typeChange,
} from '../../../frontend/screens/billing/add-sale/edited-document.js';
import { fieldsForTotal, onCentSteps, savedLine } from '../../../frontend/screens/billing/add-sale/row-figures.js';
import {
  itemsIssuedWithoutHsn,
  rowsMessage,
  rowWithoutHsn,
  stockMessage,
} from '../../../frontend/screens/billing/add-sale/sale-checks.js';
import { returnInvoiceStock, stockCopyFor } from '../../../frontend/screens/billing/add-sale/stock-return.js';

const stockItem = (fields) => ({
  purchaseId: 1,
  itemDescription: 'Battery',
  hsnCode: '8507',
  serialNumber: '',
  purchasedQuantity: 3,
  soldQuantity: 0,
  availableQuantity: 3,
  gstRateBasisPoints: 1800,
  unitTotalMinor: 10000,
  unitSaleMinor: 10000,
  mrpMinor: 12000,
  availableSerialNumbers: [],
  ...fields,
});

const purchase = {
  id: 7,
  itemDescription: 'Phone',
  hsnCode: '8517',
  serialNumber: 'P1\nP2',
  quantity: 2,
  gstRateBasisPoints: 1200,
  totalMinor: 30001,
  saleRateMinor: 0,
  mrpMinor: 0,
};

test('an edited invoice’s rows go back into the stock it is checked against', () => {
  const cases = [
    {
      name: 'a batch still in stock gains the units and serials, without a serial twice',
      stock: [stockItem({ availableQuantity: 1, soldQuantity: 2, availableSerialNumbers: ['A1'] })],
      rows: [{ purchaseId: 1, qty: 2, serial: 'a1\nB2' }],
      expect: [stockItem({ availableQuantity: 3, soldQuantity: 0, availableSerialNumbers: ['A1', 'B2'] })],
    },
    {
      name: 'a sold-out batch is rebuilt from its purchase (unit from the total, no sale rate or MRP)',
      stock: [],
      rows: [{ purchaseId: 7, qty: 2, serial: 'P1\nP2' }],
      expect: [
        {
          purchaseId: 7,
          itemDescription: 'Phone',
          hsnCode: '8517',
          serialNumber: 'P1\nP2',
          purchasedQuantity: 2,
          soldQuantity: 0,
          availableQuantity: 2,
          gstRateBasisPoints: 1200,
          unitTotalMinor: 15001,
          unitSaleMinor: 15001,
          mrpMinor: 15001,
          availableSerialNumbers: ['P1', 'P2'],
        },
      ],
    },
    {
      name: 'an unknown purchase and an unbound row are skipped',
      stock: [stockItem()],
      rows: [
        { purchaseId: 99, qty: 1, serial: 'X' },
        { item: 'Service', qty: 1, serial: '' },
      ],
      expect: [stockItem()],
    },
  ];
  for (const { name, stock, rows, expect } of cases) {
    assert.deepEqual(returnInvoiceStock(stock, [purchase], rows), expect, name);
  }
  const withRates = returnInvoiceStock(
    [],
    [{ ...purchase, saleRateMinor: 14000, mrpMinor: 16000 }],
    [{ purchaseId: 7, qty: 1, serial: '' }],
  );
  assert.deepEqual([withRates[0].unitSaleMinor, withRates[0].mrpMinor], [14000, 16000]);
});

test('an edited invoice’s rows go back into a copy, and the stock it was made from stays as it was', () => {
  const stock = [
    stockItem({ availableQuantity: 1, soldQuantity: 2, availableSerialNumbers: ['A1'] }),
    stockItem({ purchaseId: 2, itemDescription: 'Charger' }),
  ];
  const before = structuredClone(stock);
  const rows = [
    { purchaseId: 1, qty: 2, serial: 'A2' },
    { purchaseId: 7, qty: 1, serial: 'P1' },
  ];
  const copy = returnInvoiceStock(stockCopyFor(stock, rows), [purchase], rows);
  assert.deepEqual(stock, before);
  assert.deepEqual(copy, returnInvoiceStock(structuredClone(stock), [purchase], rows));
  // A batch no row names is shared, not copied.
  assert.equal(copy[1], stock[1]);
});

test('a row’s figures: discount from MRP, and a typed total that sets price or discount', () => {
  // MRP 120 sold at 100: the discount per unit is 20, the row total 2 × 100.
  assert.deepEqual(saleLineAmounts('120.00', '20.00', 2, 18), {
    priceMinor: 12000,
    discountMinor: 2000,
    netRateMinor: 10000,
    totalMinor: 20000,
    taxableMinor: 16949,
    gstMinor: 3051,
    gstRateBasisPoints: 1800,
    savedMinor: 4000,
  });
  const cases = [
    [['100', '3', '40.00'], { manualTotal: 10000, discount: '6.67' }],
    [['150', '3', '40.00'], { manualTotal: 15000, price: '50.00', discount: '0' }],
    [['120', '3', '40.00'], { manualTotal: 12000, discount: '0.00' }],
    [['100', '0', '40.00'], { manualTotal: 10000 }],
  ];
  for (const [[total, qty, price], expected] of cases) assert.deepEqual(fieldsForTotal(total, qty, price), expected);
});

test('the saving line groups Indian digits; a saved quantity finer than hundredths leaves the field’s steps', () => {
  assert.equal(savedLine(12345678), 'You saved Rs 1,23,456.78/-');
  assert.equal(savedLine(0), 'You saved Rs 0/-');
  for (const qty of [1, 2.5, 0.01, 1.15, 100]) assert.equal(onCentSteps(qty), true, String(qty));
  for (const qty of [1.005, 0.333, 1 / 3]) assert.equal(onCentSteps(qty), false, String(qty));
});

const row = (fields) => ({
  item: 'Battery',
  serial: '',
  hsn: '8507',
  qty: 1,
  priceMinor: 100,
  discountMinor: 0,
  totalMinor: 100,
  ...fields,
});

test('rows that cannot be stored, and serials chosen twice, are refused before anything is sent', () => {
  const incomplete = 'Complete at least one valid sale item.';
  const cases = [
    [[], true, incomplete],
    [[row({ totalMinor: 0 })], false, incomplete],
    [[row({ discountMinor: 101 })], false, incomplete],
    [[row({ serial: 'A\nB' })], false, incomplete],
    [[row({ hsn: '' })], true, 'Enter the HSN code of item 1: a GST tax invoice needs one for every item.'],
    [[row({ hsn: '' })], false, ''],
    // The row without a code is named first, by its place among the rows stored.
    [
      [row({ qty: 0 }), row({ item: 'Labour', hsn: '' })],
      true,
      'Enter the HSN code of item 2: a GST tax invoice needs one for every item.',
    ],
    [
      [row({ serial: 'A1' }), row({ item: 'BATTERY', serial: 'a1' })],
      false,
      'A serial number is selected more than once.',
    ],
    [[row({ serial: 'A1' }), row({ item: 'Charger', serial: 'A1' })], false, ''],
  ];
  for (const [rows, gst, expected] of cases) assert.equal(rowsMessage(rows, gst), expected, JSON.stringify(rows));
});

test('an item a tax invoice’s own lines hold without an HSN may be saved again without one', () => {
  // An estimate's lines converted into a tax invoice carry no HSN; free text is no list of lines.
  const lines = [
    { item: 'Screen guard', hsn: '', qty: 1, gstMinor: 1, totalMinor: 6 },
    { item: 'Cover', hsn: '3926', qty: 1, gstMinor: 1, totalMinor: 6 },
  ];
  const converted = { documentType: 'tax_invoice', description: JSON.stringify(lines) };
  const withoutHsn = itemsIssuedWithoutHsn(converted);
  assert.deepEqual([...withoutHsn], ['screen guard']);
  assert.equal(rowsMessage([row({ item: ' SCREEN guard', hsn: '' })], true, withoutHsn), '');
  assert.equal(
    rowsMessage([row({ item: 'Cover', hsn: '' })], true, withoutHsn),
    'Enter the HSN code of item 1: a GST tax invoice needs one for every item.',
  );
  assert.equal(
    rowWithoutHsn([row({ item: 'screen guard ', hsn: '' }), row({ item: 'Cover', hsn: '' })], withoutHsn),
    2,
  );
  // Not issued as a tax invoice: an invoice without GST, a proforma, an estimate, whatever becomes of them on
  // this save. Nor a list the back end takes for free text.
  for (const documentType of ['invoice', 'proforma', 'estimate'])
    assert.deepEqual([...itemsIssuedWithoutHsn({ ...converted, documentType })], [], documentType);
  const freeText = JSON.stringify([...lines, 'note']);
  assert.deepEqual([...itemsIssuedWithoutHsn({ ...converted, description: freeText })], []);
  assert.deepEqual([...itemsIssuedWithoutHsn({ documentType: 'tax_invoice', description: 'Battery' })], []);
  assert.deepEqual([...itemsIssuedWithoutHsn(null)], []);
});

test('the stock check counts rows of one batch together and asks for one serial per unit of a serialised batch', () => {
  const serialised = stockItem({ serialNumber: 'A1\nB2\nC3', availableSerialNumbers: ['A1', 'B2', 'C3'] });
  const cases = [
    [
      [row({ purchaseId: 2 })],
      [stockItem()],
      'Item 1 (Battery): this purchase batch no longer has available stock. Select the item again.',
    ],
    [
      [row({ qty: 2, purchaseId: 1 }), row({ qty: 2, purchaseId: 1 })],
      [stockItem()],
      'Item 2 (Battery): quantity exceeds the 3 units available in this purchase batch.',
    ],
    [[row({ qty: 2, purchaseId: 1 }), row({ qty: 1, purchaseId: 1 })], [stockItem()], ''],
    [
      [row({ qty: 2, serial: 'A1', purchaseId: 1 })],
      [serialised],
      'Item 1 (Battery): select 2 serial numbers for 2 units. Currently selected: 1.',
    ],
    [
      [row({ qty: 1, purchaseId: 1 })],
      [serialised],
      'Item 1 (Battery): select 1 serial number for 1 unit. Currently selected: 0.',
    ],
    [
      [row({ qty: 1, serial: 'z9', purchaseId: 1 })],
      [serialised],
      'Item 1 (Battery): a selected serial number is no longer available. Choose an available serial.',
    ],
    [[row({ qty: 1, serial: 'b2', purchaseId: 1 })], [serialised], ''],
    [
      [row({ item: 'Service' }), row({ qty: 1, purchaseId: 1 })],
      [stockItem({ availableQuantity: 0.5 })],
      'Item 2 (Battery): quantity exceeds the 0.5 units available in this purchase batch.',
    ],
  ];
  for (const [rows, stock, expected] of cases) assert.equal(stockMessage(rows, stock), expected);
});

// An edited document as Save will store it: a tax invoice or an invoice takes the GST mode of now, a
// proforma or an estimate keeps its type and the GST it was made with.
test('an edited document is edited as the type and GST Save will store, and a change of type is told', () => {
  const cases = [
    // [type, tax, rate, GST on now, type stored, rows with GST, type changes]
    ['tax_invoice', 20400, 1700, false, 'invoice', false, true],
    ['tax_invoice', 20400, 1700, true, 'tax_invoice', true, false],
    ['invoice', 0, 0, true, 'tax_invoice', true, true],
    ['invoice', 0, 0, false, 'invoice', false, false],
    ['proforma', 145620, 1200, false, 'proforma', true, false],
    ['proforma', 0, 0, true, 'proforma', false, false],
    ['estimate', 0, 1200, true, 'estimate', true, false],
    ['estimate', 5, 0, false, 'estimate', true, false],
  ];
  for (const [documentType, taxMinor, taxRateBasisPoints, gstNow, stored, withGst, changes] of cases) {
    const invoice = { invoiceNumber: 'INV-00003', documentType, taxMinor, taxRateBasisPoints };
    const name = JSON.stringify([documentType, taxMinor, taxRateBasisPoints, gstNow]);
    assert.equal(savedDocumentType(invoice, gstNow), stored, name);
    assert.equal(editsWithGst(invoice, gstNow), withGst, name);
    assert.equal(typeChange(invoice, gstNow) !== null, changes, name);
  }
  const invoice = { invoiceNumber: 'INV-00003', documentType: 'tax_invoice' };
  assert.match(typeChange(invoice, false).question, /^Save INV-00003 as an invoice without GST\? GST is off/);
  assert.match(typeChange({ ...invoice, documentType: 'invoice' }, true).question, /^Save INV-00003 as a GST tax/);
});
