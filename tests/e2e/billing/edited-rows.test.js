// Editing a saved invoice through Edit Invoice: each row keeps the GST rate it was sold at, so a new quantity
// is taxed as a new row at that rate would be, on the screen, in the record and on the printed sheet; an
// invoice saved before rows recorded their rate is given the rate back from its own figures. A GST invoice
// converted from an estimate edits and saves like any other, keeping every figure when nothing changed.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { formatMoney } from '../../../frontend/domain/money.js';
import { settle } from '../shop.js';
import {
  closeDialogs,
  directInvoice,
  editFromInvoices,
  fillCustomer,
  fillSaleRow,
  gstSettings,
  ok,
  openAddSale,
  openSaleShop,
  printedGst,
  rowValue,
  saleRow,
  saleRowOf,
  saveSale,
} from './sale-support.js';

// The five rows, each with the quantity it is edited to and the GST of the new quantity at the rate it was
// sold at: half a paisa of GST rounds up from the new taxable value.
const rows = [
  { item: 'Battery cap', price: '9.99', rate: 5, qty: 100, gstMinor: 4757 },
  { item: 'Washer', price: '0.05', rate: 18, qty: 100, gstMinor: 76 },
  { item: 'Screw', price: '1.01', rate: 18, qty: 7, gstMinor: 108 },
  { item: 'Cover', price: '149', rate: 28, qty: 2, gstMinor: 6519 },
  { item: 'Earphones', price: '2499', rate: 18, qty: 3, gstMinor: 114361 },
];

const storedRows = (invoice) => JSON.parse(invoice.description);

// Changes every row's quantity and checks the rate shown, the stored GST and the printed GST.
async function editQuantities(app, label) {
  for (const [index, row] of rows.entries()) {
    assert.equal(await rowValue(app, index, 'gstRate'), String(row.rate), `${label}: ${row.item} rate shown`);
    await fillSaleRow(app, index, { qty: row.qty });
  }
  await settle(app.page);
  for (const [index, row] of rows.entries())
    assert.equal(await rowValue(app, index, 'gstAmount'), (row.gstMinor / 100).toFixed(2), `${label}: ${row.item}`);
  assert.equal(await saveSale(app), 'Invoice changes saved.');
  const saved = app.sent('update_invoice').at(-1).reply.ok;
  const lines = storedRows(saved);
  assert.deepEqual(
    lines.map((line) => [line.item, line.gstMinor, line.gstRateBasisPoints]),
    rows.map((row) => [row.item, row.gstMinor, row.rate * 100]),
    `${label}: stored`,
  );
  for (const [index, line] of lines.entries()) {
    const taxable = line.totalMinor - line.gstMinor;
    assert.equal(line.gstMinor, Math.round((taxable * rows[index].rate) / 100), `${label}: ${line.item} half up`);
  }
  assert.equal(
    saved.taxMinor,
    rows.reduce((sum, row) => sum + row.gstMinor, 0),
  );
  assert.deepEqual(
    await printedGst(app),
    rows.map((row) => [formatMoney(row.gstMinor), `${row.rate.toFixed(2)}%`]),
    `${label}: printed`,
  );
}

test('an edited row is taxed at the rate it was sold at, on the screen, in the record and on the sheet', async (t) => {
  const app = await openSaleShop(t, { ...gstSettings, business_state: 'Kerala' });
  await openAddSale(app);
  await fillCustomer(app);
  for (const [index, row] of rows.entries())
    await fillSaleRow(app, index, { item: row.item, hsn: '8517', price: row.price, gstRate: String(row.rate) });
  assert.match(await saveSale(app), /^Invoice .+ created\.$/);
  const made = app.sent('create_invoice').at(-1).reply.ok;
  assert.deepEqual(
    storedRows(made).map((line) => line.gstRateBasisPoints),
    rows.map((row) => row.rate * 100),
  );

  // Saved unchanged first: every figure stays.
  await editFromInvoices(app, made);
  assert.equal(await saveSale(app), 'Invoice changes saved.');
  const unchanged = app.sent('update_invoice').at(-1).reply.ok;
  for (const key of ['description', 'subtotalMinor', 'taxMinor', 'totalMinor'])
    assert.equal(unchanged[key], made[key], key);

  await editFromInvoices(app, made);
  await editQuantities(app, 'recorded');
  assert.deepEqual(app.pageErrors, []);
});

test('an invoice saved before rows recorded their rate is edited at the rates its rows were sold at', async (t) => {
  const app = await openSaleShop(t, { ...gstSettings, business_state: 'Kerala' });
  // The rows as the earlier page wrote them: no rate, the GST out of each total at the rate typed.
  const lines = rows.map((row) => {
    const totalMinor = Math.round(Number(row.price) * 100);
    const gstMinor = totalMinor - Math.round((totalMinor * 100) / (100 + row.rate));
    return saleRowOf(row.item, '8517', totalMinor, gstMinor);
  });
  const older = await directInvoice(app, {
    documentType: 'tax_invoice',
    description: JSON.stringify(lines),
    subtotalMinor: lines.reduce((sum, line) => sum + line.rateMinor, 0),
    taxRateBasisPoints: 1800,
  });
  await editFromInvoices(app, older);
  await editQuantities(app, 'older');
  assert.deepEqual(app.pageErrors, []);
});

// Estimates as the estimate form writes them: no HSN, the price GST-inclusive.
const estimateLines = (count, totalMinor, item = 'Washer') =>
  Array.from({ length: count }, (_, index) => ({
    item: `${item} ${index + 1}`,
    hsn: '',
    qty: 1,
    rateMinor: totalMinor,
    gstMinor: 0,
    totalMinor,
  }));

test('a converted GST invoice taxes no line below nothing, and saved unchanged from Edit Invoice keeps every figure', async (t) => {
  const app = await openSaleShop(t, { ...gstSettings, business_state: 'Kerala' });
  const conversions = [
    ['18', estimateLines(20, 6)],
    ['28', estimateLines(30, 3)],
    ['18', [{ item: 'Laptop', hsn: '', qty: 1.5, rateMinor: 6666667, gstMinor: 0, totalMinor: 10000001 }]],
  ];
  for (const [rate, items] of conversions) {
    const label = `${items.length} × ${items[0].totalMinor} at ${rate} %`;
    await ok(app, 'save_settings', { settings: [{ key: 'default_sales_gst_rate', value: rate }] });
    const estimate = await ok(app, 'create_estimate', {
      request: {
        customerName: 'Ravi Kumar',
        phone: '9000000001',
        itemsJson: JSON.stringify(items),
        totalMinor: items.reduce((sum, item) => sum + item.totalMinor, 0),
        gstEnabled: true,
      },
    });
    const converted = await ok(app, 'convert_estimate', { estimateId: estimate.id });
    const lines = storedRows(converted);
    for (const line of lines) assert.ok(line.gstMinor >= 0 && line.gstMinor <= line.totalMinor, label);
    assert.equal(
      lines.reduce((sum, line) => sum + line.gstMinor, 0),
      converted.taxMinor,
      label,
    );

    await editFromInvoices(app, converted);
    for (const [index, line] of lines.entries()) {
      assert.equal(await rowValue(app, index, 'gstAmount'), (line.gstMinor / 100).toFixed(2), `${label}: row ${index}`);
      assert.equal(await rowValue(app, index, 'gstRate'), rate, `${label}: row ${index}`);
    }
    assert.equal(await app.page.locator('#direct-sale-gst').textContent(), formatMoney(converted.taxMinor), label);
    assert.equal(await saveSale(app), 'Invoice changes saved.', label);
    const saved = app.sent('update_invoice').at(-1).reply.ok;
    for (const key of ['subtotalMinor', 'discountMinor', 'roundOffMinor', 'taxMinor', 'totalMinor'])
      assert.equal(saved[key], converted[key], `${label}: ${key}`);
    assert.deepEqual(
      storedRows(saved).map((line) => [line.item, line.qty, line.gstMinor, line.totalMinor, line.gstRateBasisPoints]),
      lines.map((line) => [line.item, line.qty, line.gstMinor, line.totalMinor, line.gstRateBasisPoints]),
      label,
    );
    // The price each line prints stays the one it printed before the edit.
    assert.deepEqual(
      storedRows(saved).map((line) => line.priceMinor),
      lines.map((line) => Math.round(line.totalMinor / line.qty)),
      label,
    );
    assert.deepEqual(
      (await printedGst(app)).map(([amount]) => amount),
      lines.map((line) => formatMoney(line.gstMinor)),
      label,
    );
    await closeDialogs(app);
  }
  assert.deepEqual(app.pageErrors, []);
});

// Changing a converted line's quantity taxes it anew at the rate it was converted at.
test('a converted line given a new quantity is taxed at its rate, and needs no HSN it never had', async (t) => {
  const app = await openSaleShop(t, { ...gstSettings, business_state: 'Kerala' });
  const items = estimateLines(2, 6);
  const estimate = await ok(app, 'create_estimate', {
    request: {
      customerName: 'Ravi Kumar',
      phone: '9000000001',
      itemsJson: JSON.stringify(items),
      totalMinor: 12,
      gstEnabled: true,
    },
  });
  const converted = await ok(app, 'convert_estimate', { estimateId: estimate.id });
  await editFromInvoices(app, converted);
  await saleRow(app, 0).locator('[data-sale="qty"]').fill('100');
  await settle(app.page);
  // ₹6.00 at 18 %: taxable 5.08, GST 0.92.
  assert.equal(await rowValue(app, 0, 'gstAmount'), '0.92');
  assert.equal(await saveSale(app), 'Invoice changes saved.');
  const saved = app.sent('update_invoice').at(-1).reply.ok;
  assert.deepEqual(
    storedRows(saved).map((line) => [line.qty, line.gstMinor, line.totalMinor, line.hsn]),
    [
      [100, 92, 600, ''],
      [1, storedRows(converted)[1].gstMinor, 6, ''],
    ],
  );
  assert.deepEqual(app.pageErrors, []);
});
