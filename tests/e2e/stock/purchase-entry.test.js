import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openShop, settle, textOf } from '../shop.js';
import {
  entryRow,
  fillRow,
  keepPictures,
  listPurchases,
  noticeText,
  openPage,
  openStockShop,
  saveEntry,
  seedPurchase,
  setTransportPlan,
  vendorGstin,
  wrapTransport,
} from './stock-support.js';

async function fillHeader(app, invoice = 'MT-501') {
  const form = app.page.locator('#purchase-model-form');
  await form.locator('[name="vendorName"]').fill('Metro Traders');
  await form.locator('[name="vendorGstin"]').fill(vendorGstin);
  await form.locator('[name="purchaseInvoiceNumber"]').fill(invoice);
  await form.locator('[name="purchaseDate"]').fill('2024-05-02');
}

test('a vendor invoice of three rows stores three purchases, freight and round-off on the first only', async (t) => {
  const app = await openStockShop(t);
  await openPage(app, 'purchases', '#purchase-model-form');
  assert.equal(await app.page.locator('#purchase-model-rows > tr').count(), 6);
  await fillHeader(app);
  // The first row on screen holds a total but no item: it is left out, and the next row carries the charges.
  await fillRow(app, 0, { total: '500' });
  await fillRow(app, 1, { item: 'Battery', hsn: '8507', qty: '2', total: '1180.00', serials: ['B-1', 'B-2'] });
  await fillRow(app, 3, { item: 'Charger', hsn: '8504', rate: '99.99' });
  await fillRow(app, 4, { item: 'Cable', hsn: '8544', gstRate: 0, total: '100' });
  await app.page.locator('#purchase-freight').fill('150.00');
  await app.page.locator('#purchase-round-off').fill('-0.40');
  await settle(app.page);

  const figures = (index) =>
    entryRow(app, index).evaluate((row) =>
      ['rate', 'net', 'gst', 'total'].map((kind) => row.querySelector(`[data-purchase='${kind}']`).value),
    );
  assert.deepEqual(await figures(1), ['500.00', '1000.00', '180.00', '1180.00']);
  assert.deepEqual(await figures(3), ['99.99', '99.99', '18.00', '117.99']);
  // Another quantity keeps the unit price.
  await entryRow(app, 1).locator('[data-purchase="qty"]').fill('3');
  assert.deepEqual(await figures(1), ['500.00', '1500.00', '270.00', '1770.00']);
  await entryRow(app, 1).locator('[data-purchase="qty"]').fill('2');
  assert.equal(await textOf(app.page, '#purchase-net-total'), '₹1,199.99');
  assert.equal(await textOf(app.page, '#purchase-gst-total'), '₹198.00');
  // Row totals 1,180.00 + 117.99 + 100.00, with 150.00 freight and -0.40 round-off.
  assert.equal(await textOf(app.page, '#purchase-grand-total'), '₹1,547.59');
  await keepPictures(app, 'purchase-entry');

  await saveEntry(app);
  await app.page.waitForFunction(() => document.querySelector('#notice')?.textContent === '3 purchase items saved.');
  const sent = app.sent('create_purchase').map((entry) => entry.args.request);
  assert.deepEqual(
    sent.map((request) => [request.itemDescription, request.freightMinor, request.roundOffMinor, request.gstType]),
    [
      ['Battery', 15000, -40, 'intra'],
      ['Charger', 0, 0, 'intra'],
      ['Cable', 0, 0, 'intra'],
    ],
  );
  assert.deepEqual(
    sent.map((request) => [request.totalMinor, request.quantity, request.serialNumber, request.gstRateBasisPoints]),
    [
      [118000, 2, 'B-1\nB-2', 1800],
      [11799, 1, '', 1800],
      [10000, 1, '', 0],
    ],
  );
  const stored = await listPurchases(app);
  assert.equal(stored.length, 3);
  assert.deepEqual(stored.map((purchase) => purchase.freightMinor).sort(), [0, 0, 15000]);
  // A fresh entry page follows.
  assert.equal(await app.page.locator('#purchase-model-rows > tr').count(), 6);
  assert.equal(await app.page.locator('[name="purchaseInvoiceNumber"]').inputValue(), '');
  assert.deepEqual(app.pageErrors, []);
});

test('after a failed row a further Save sends only the rows not yet stored, without the charges again', async (t) => {
  const app = await openStockShop(t);
  await openPage(app, 'purchases', '#purchase-model-form');
  await fillHeader(app);
  await fillRow(app, 0, { item: 'Battery', hsn: '8507', qty: '2', total: '1180', serials: ['B-1', 'B-2'] });
  await fillRow(app, 1, { item: 'Charger', hsn: '8504', total: '590' });
  await fillRow(app, 2, { item: 'Cable', hsn: '8544', total: '118', serials: ['C-1'] });
  await app.page.locator('#purchase-freight').fill('150');
  await app.page.locator('#purchase-round-off').fill('-0.40');
  await wrapTransport(app, { fail: { create_purchase: [2] } });

  await saveEntry(app);
  await app.page.waitForFunction(() => document.querySelector('#notice .error'));
  assert.equal(await noticeText(app), 'Database error: disk I/O error');
  assert.equal((await listPurchases(app)).length, 1);
  // The stored row is marked and can no longer be changed here; the others still can.
  const first = entryRow(app, 0);
  assert.match(await first.getAttribute('data-saved-purchase-id'), /^\d+$/);
  assert.equal(await first.locator('[data-purchase="total"]').evaluate((field) => field.readOnly), true);
  assert.equal(
    await entryRow(app, 1)
      .locator('[data-purchase="total"]')
      .evaluate((field) => field.readOnly),
    false,
  );
  assert.equal(await app.page.locator('[name="purchaseInvoiceNumber"]').evaluate((field) => field.readOnly), true);
  await keepPictures(app, 'purchase-entry-partly-saved');

  // The retry is held back a moment and clicked twice: one run, of the two rows left.
  await setTransportPlan(app, { delay: { create_purchase: 200 } });
  const before = app.sent('create_purchase').length;
  await app.page.locator('#purchase-model-form button[type="submit"]').dblclick();
  await app.page.waitForFunction(() => document.querySelector('#notice')?.textContent === '3 purchase items saved.');
  const retried = app
    .sent('create_purchase')
    .slice(before)
    .map((entry) => entry.args.request);
  assert.deepEqual(
    retried.map((request) => [request.itemDescription, request.freightMinor, request.roundOffMinor]),
    [
      ['Charger', 0, 0],
      ['Cable', 0, 0],
    ],
  );
  const stored = await listPurchases(app);
  assert.deepEqual(stored.map((purchase) => purchase.itemDescription).sort(), ['Battery', 'Cable', 'Charger']);
  assert.equal(
    stored.reduce((sum, purchase) => sum + purchase.freightMinor, 0),
    15000,
  );
  assert.equal(
    stored.reduce((sum, purchase) => sum + purchase.roundOffMinor, 0),
    -40,
  );
});

test('without GST the tax fields are off and every row goes out at rate 0; empty and incomplete rows are refused', async (t) => {
  const app = await openShop(t);
  await openPage(app, 'purchases', '#purchase-model-form');
  const disabled = await app.page.evaluate(() => [
    document.querySelector('[name="vendorGstin"]').disabled,
    document.querySelector("[data-purchase='hsn']").disabled,
    document.querySelector("[data-purchase='gstRate']").disabled,
  ]);
  assert.deepEqual(disabled, [true, true, true]);
  const form = app.page.locator('#purchase-model-form');
  await form.locator('[name="vendorName"]').fill('Local Shop');
  await form.locator('[name="purchaseInvoiceNumber"]').fill('L-1');

  await saveEntry(app);
  assert.equal(await noticeText(app), 'Enter at least one purchased item.');
  await fillRow(app, 2, { item: 'Tempered glass' });
  await saveEntry(app);
  assert.equal(await noticeText(app), 'Complete all required fields in every purchase row used.');
  assert.equal(app.sent('create_purchase').length, 0);

  await fillRow(app, 2, { total: '250' });
  await saveEntry(app);
  await app.page.waitForFunction(() => document.querySelector('#notice')?.textContent === '1 purchase item saved.');
  const [request] = app.sent('create_purchase').map((entry) => entry.args.request);
  assert.deepEqual(
    [request.gstRateBasisPoints, request.vendorGstin, request.hsnCode, request.totalMinor, request.freightMinor],
    [0, '', '', 25000, 0],
  );
  assert.equal('notes' in request, false);
});

test('vendors come from the purchases, and the Add new vendor dialog adds one for this page only', async (t) => {
  const app = await openStockShop(t);
  await seedPurchase(app, { vendorName: 'Metro Traders', vendorGstin: '29AAACM1234F1Z5', purchaseDate: '2024-01-01' });
  await seedPurchase(app, { vendorName: 'Metro Traders', vendorGstin: '29BBBCM1234F1Z5', purchaseDate: '2024-03-01' });
  await seedPurchase(app, { vendorName: '<b>Alpha</b>', vendorGstin: '29CCCCM1234F1Z5', purchaseDate: '2024-02-01' });
  await openPage(app, 'purchases', '#purchase-model-form');
  const offered = () =>
    app.page.evaluate(() =>
      [...document.querySelectorAll('#purchase-vendor-list option')].map((option) => option.value),
    );
  assert.deepEqual(await offered(), ['Metro Traders', '<b>Alpha</b>']);
  const vendorName = app.page.locator('[name="vendorName"]');
  await vendorName.fill('Metro Traders');
  assert.equal(await app.page.locator('[name="vendorGstin"]').inputValue(), '29AAACM1234F1Z5', 'the oldest purchase');

  await app.page.getByRole('button', { name: 'Add new vendor' }).click();
  const dialog = app.page.locator('#new-vendor-form');
  await dialog.waitFor();
  await app.page.waitForFunction(() => document.activeElement?.name === 'newVendorName');
  await dialog.locator('[name="newVendorName"]').fill('  Zed Distributors ');
  await dialog.locator('[name="newVendorGstin"]').fill('29zzz');
  await dialog.getByRole('button', { name: 'Add Vendor' }).click();
  assert.equal(await noticeText(app), 'Vendor GSTIN must contain exactly 15 capital letters and numbers.');
  assert.equal(await dialog.isVisible(), true);
  await dialog.locator('[name="newVendorGstin"]').fill('29zzzcm1234f1z5');
  await dialog.getByRole('button', { name: 'Add Vendor' }).click();
  await settle(app.page);
  assert.equal(await app.page.locator('#new-vendor-form').count(), 0);
  assert.equal(await vendorName.inputValue(), 'Zed Distributors');
  assert.equal(await app.page.locator('[name="vendorGstin"]').inputValue(), '29ZZZCM1234F1Z5');
  assert.deepEqual(await offered(), ['Metro Traders', '<b>Alpha</b>', 'Zed Distributors']);
  assert.equal(await app.page.evaluate(() => document.activeElement?.name), 'vendorName');
  // Nothing of it reached the back end.
  const reads = new Set([
    'is_registered',
    'get_settings',
    'dashboard_summary',
    'list_purchases',
    'list_stock_items',
    'list_item_master',
  ]);
  assert.deepEqual(
    app.commands.map((entry) => entry.cmd).filter((cmd) => !reads.has(cmd)),
    [],
  );
});

// At a shop of years each list is megabytes: the entry, its item suggestions and its item-master fill share
// one read of each for the visit.
test('the entry reads the purchases and the item master once for its visit, however many items are typed', async (t) => {
  const app = await openStockShop(t);
  for (const [name, hsnCode] of [
    ['Phone Case', '3926'],
    ['Charger', '8504'],
  ])
    await app.call('save_item_master', { request: { name, hsnCode, gstRateBasisPoints: 1800, saleRateMinor: 100 } });
  const before = app.commands.length;
  await openPage(app, 'purchases', '#purchase-model-form');
  const hsn = () => app.page.locator("[data-purchase='hsn']").first().inputValue();
  await fillRow(app, 0, { item: 'phone case' });
  await app.page.waitForFunction(() => document.querySelector("[data-purchase='hsn']").value === '3926');
  await fillRow(app, 0, { item: 'charger' });
  await app.page.waitForFunction(() => document.querySelector("[data-purchase='hsn']").value === '8504');
  assert.equal(await hsn(), '8504');
  await settle(app.page);
  const reads = (cmd) => app.commands.slice(before).filter((entry) => entry.cmd === cmd).length;
  assert.deepEqual([reads('list_purchases'), reads('list_item_master')], [1, 1]);
});

test('an item of the item master fills its HSN, GST rate and sales price, leaving MRP and rate alone', async (t) => {
  const app = await openStockShop(t);
  await app.call('save_item_master', {
    request: { name: 'Phone Case', hsnCode: '3926', gstRateBasisPoints: 1200, saleRateMinor: 25050 },
  });
  await openPage(app, 'purchases', '#purchase-model-form');
  await fillRow(app, 0, { mrp: '300', rate: '100' });
  await fillRow(app, 0, { item: '  phone CASE ' });
  const row = entryRow(app, 0);
  await app.page.waitForFunction(() => document.querySelector("[data-purchase='hsn']").value === '3926');
  const values = await row.evaluate((element) =>
    ['hsn', 'gstRate', 'saleRate', 'mrp', 'rate', 'discount', 'total'].map(
      (kind) => element.querySelector(`[data-purchase='${kind}']`).value,
    ),
  );
  assert.deepEqual(values, ['3926', '1200', '250.50', '300', '100.00', '49.50', '112.00']);
  // A sales price above the MRP stops the save with the field's own message.
  await fillRow(app, 0, { saleRate: '350' });
  assert.equal(
    await row.locator('[data-purchase="saleRate"]').evaluate((field) => field.validationMessage),
    'Sales Price cannot exceed MRP.',
  );
});
