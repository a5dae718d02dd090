import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openShop, settle } from '../shop.js';
import { newPurchase } from '../stock/stock-support.js';
import { rowFaults } from './row-faults.js';

// A purchase row and an Add sale row holding a shop's longest figures (99999999.99, an 8-digit HSN, a
// 20-character serial, a quantity of 12.5) show each value whole at the window's own size and at a laptop's,
// and no button of the rows draws its text on two lines.

const sizes = [
  { width: 1366, height: 768 },
  { width: 800, height: 600 },
];

const serial = '86201107000000012345';
const amount = '99999999.99';

async function lookAtRow(app, screen, rowSelector) {
  const faults = [];
  for (const size of sizes) {
    await app.page.setViewportSize(size);
    await settle(app.page);
    await app.page.locator(rowSelector).scrollIntoViewIfNeeded();
    await app.screenshot(`fields-${screen}-${size.width}x${size.height}`);
    for (const fault of await app.page.evaluate(rowFaults, rowSelector)) faults.push(`${size.width}: ${fault}`);
  }
  return faults;
}

const gstShop = { gst_enabled: 'true', business_gstin: '32ABCDE1234F1Z5', business_state: 'Kerala' };

test('a purchase row with the longest figures shows each whole at both sizes', async (t) => {
  const app = await openShop(t, { viewport: sizes[0], settings: gstShop });
  await app.page.click('[data-page=purchases]');
  const row = '#purchase-model-rows > tr:first-child';
  await app.page.waitForSelector(row);
  const field = (kind) => app.page.locator(`${row} [data-purchase="${kind}"]`);
  await field('item').fill('Samsung Galaxy M34 5G');
  for (const [kind, value] of [
    ['hsn', '85171300'],
    ['qty', '12.5'],
    ['mrp', amount],
    ['saleRate', amount],
    ['total', amount],
  ])
    await field(kind).fill(value);
  // One serial added to the row's list, a second typed into the picker.
  const serialInput = app.page.locator(`${row} [aria-label="Purchase serial number"]`);
  await serialInput.fill(serial);
  await serialInput.press('Enter');
  await serialInput.fill(serial.replace(/5$/, '6'));
  await app.page.click('#purchase-model-form [name=notes]');
  assert.equal(await field('rate').inputValue(), '6779661.0163');
  assert.equal(await field('net').inputValue(), '84745762.70');
  assert.deepEqual(await lookAtRow(app, 'purchase', row), []);
  assert.deepEqual(app.pageErrors, []);
});

// A GST shop holding one purchase of the longest figures, with `changes` to it; the page loaded.
async function openShopWithLongestPurchase(t, changes = {}) {
  const app = await openShop(t, { viewport: sizes[0], settings: gstShop, load: false });
  const reply = await app.call('create_purchase', {
    request: newPurchase({
      itemDescription: 'Samsung Galaxy M34 5G',
      hsnCode: '85171300',
      serialNumber: serial,
      totalMinor: 9999999999,
      mrpMinor: 9999999999,
      ...changes,
    }),
  });
  assert.equal(reply.error, undefined, reply.error);
  await app.load();
  await app.page.waitForSelector('.app-shell');
  return app;
}

test("the purchase register's row of the longest figures keeps its Edit on one line and in view at both sizes", async (t) => {
  const app = await openShopWithLongestPurchase(t, {
    vendorName: 'Sri Lakshmi Narasimha Mobile Accessories Wholesale',
  });
  await app.page.click('[data-page=purchases]');
  await app.page.click('[data-page=purchase-register]');
  const row = '#purchase-list > tr:first-child';
  await app.page.waitForSelector(`${row} [data-edit-purchase]`);
  assert.deepEqual(await lookAtRow(app, 'purchase-register', row), []);
  assert.deepEqual(app.pageErrors, []);
});

test('an Add sale row with the longest figures and a chosen serial shows each whole at both sizes', async (t) => {
  const app = await openShopWithLongestPurchase(t);
  await app.page.click('[data-page=add-sale]');
  const row = '#direct-sale-rows > .direct-sale-row:first-child';
  await app.page.waitForSelector(row);
  const item = app.page.locator(`${row} [data-sale="item"]`);
  await item.fill('Samsung Galaxy M34 5G');
  await item.dispatchEvent('change');
  const serials = app.page.locator(`${row} [aria-label="Available serial number"]`);
  await app.page.waitForFunction(
    (css) => document.querySelector(css).options.length > 1,
    `${row} [aria-label="Available serial number"]`,
  );
  await serials.selectOption(serial);
  await app.page.click(`${row} .trade-serial-add`);
  const field = (kind) => app.page.locator(`${row} [data-sale="${kind}"]`);
  assert.deepEqual(await Promise.all(['hsn', 'price', 'total'].map((kind) => field(kind).inputValue())), [
    '85171300',
    amount,
    amount,
  ]);
  assert.equal(await serials.evaluate((select) => select.selectedOptions[0].textContent), serial);
  assert.deepEqual(await lookAtRow(app, 'add-sale', row), []);

  // A quantity of 12.5 on a row of its own, without stock.
  const second = '#direct-sale-rows > .direct-sale-row:nth-child(2)';
  await app.page.fill(`${second} [data-sale="item"]`, 'Service charge');
  await app.page.fill(`${second} [data-sale="qty"]`, '12.5');
  await app.page.fill(`${second} [data-sale="price"]`, '7999999.99');
  assert.deepEqual(await lookAtRow(app, 'add-sale-quantity', second), []);
  assert.deepEqual(app.pageErrors, []);
});
