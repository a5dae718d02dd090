import assert from 'node:assert/strict';
import { test } from 'node:test';
import { settle } from '../shop.js';
import {
  entryRow,
  keepPictures,
  listPurchases,
  noticeText,
  openPage,
  openStockShop,
  saveEntry,
  seedPurchase,
} from './stock-support.js';

const registerRows = (app) =>
  app.page.evaluate(() =>
    [...document.querySelectorAll('#purchase-list > tr:not(.purchase-list-more)')].map((row) =>
      [...row.cells].slice(0, 6).map((cell) => cell.textContent.trim().replace(/\s+/g, ' ')),
    ),
  );
const shownIds = (app) =>
  app.page.evaluate(() =>
    [...document.querySelectorAll('#purchase-list [data-edit-purchase]')].map((button) =>
      Number(button.dataset.editPurchase),
    ),
  );

// The register is a tab of the purchase pages.
async function openRegister(app) {
  await openPage(app, 'purchases', '#purchase-model-form');
  await openPage(app, 'purchase-register', '#purchase-list');
  await app.page.waitForFunction(() => document.querySelector('#purchase-list tr'));
}

test('an empty register says so whatever the filters hold', async (t) => {
  const app = await openStockShop(t);
  await openRegister(app);
  assert.deepEqual(await registerRows(app), [['No purchases recorded.']]);
  await app.page.locator('#vendor-search').fill('x');
  assert.deepEqual(await registerRows(app), [['No purchases recorded.']], 'never hidden');
});

test('the register lists every purchase with its tax and filters by vendor and by item', async (t) => {
  const app = await openStockShop(t);
  const metro = await seedPurchase(app, {
    vendorName: 'Metro <Traders>',
    purchaseInvoiceNumber: 'MT-1',
    purchaseDate: '2024-05-01',
    itemDescription: 'Battery',
    quantity: 3,
    serialNumber: 'SN-100\nSN-200\nSN-300',
    totalMinor: 11801,
  });
  const alpha = await seedPurchase(app, {
    vendorName: 'Alpha Mobiles',
    vendorGstin: '33ALPHA1234F1Z5',
    purchaseInvoiceNumber: 'AM-7',
    purchaseDate: '2024-05-03',
    itemDescription: 'Charger',
    hsnCode: '8504',
    gstType: 'inter',
    totalMinor: 59000,
  });
  await openRegister(app);
  assert.deepEqual(await registerRows(app), [
    [
      '03/05/2024AM-7',
      'Alpha Mobiles33ALPHA1234F1Z5',
      'ChargerHSN 8504 · Serial',
      '₹500.00',
      '₹90.00IGST 18%',
      '₹590.00',
    ],
    [
      '01/05/2024MT-1',
      'Metro <Traders>29AAACM1234F1Z5',
      'BatteryHSN 8507 · Serial SN-100 SN-200 SN-300',
      '₹100.01',
      '₹18.00CGST + SGST 18%',
      '₹118.01',
    ],
  ]);
  assert.equal(await app.page.locator('#purchase-list b, #purchase-list traders').count(), 0, 'names stay text');
  await keepPictures(app, 'purchase-register');

  const loads = app.sent('list_purchases').length;
  const filter = async (vendor, item) => {
    await app.page.locator('#vendor-search').fill(vendor);
    await app.page.locator('#item-search').fill(item);
    await settle(app.page);
    return shownIds(app);
  };
  const cases = [
    ['', '', [alpha.id, metro.id]],
    ['  ALPHA ', '', [alpha.id]],
    ['1234f1z5', '', [alpha.id, metro.id]],
    ['>29aaa', '', [metro.id]], // the end of the name and the start of the GSTIN
    ['', 'sn-200', [metro.id]],
    ['', 'Serial SN-300', []], // serial numbers are one run of text, split by line feeds
    ['', 'hsn 8504', [alpha.id]],
    ['metro', 'charger', []],
  ];
  for (const [vendor, item, ids] of cases) assert.deepEqual(await filter(vendor, item), ids, `${vendor} / ${item}`);
  assert.equal(app.sent('list_purchases').length, loads, 'filtering reloads nothing');
});

test('Edit opens the purchase on the entry screen and comes back to a fresh register', async (t) => {
  const app = await openStockShop(t);
  const purchase = await seedPurchase(app, {
    gstType: 'inter',
    quantity: 2,
    serialNumber: 'SN-1\nSN-2',
    totalMinor: 23600,
    mrpMinor: 15000,
    saleRateMinor: 14000,
    freightMinor: 5000,
    notes: 'Cash',
  });
  await openRegister(app);
  await app.page.locator(`[data-edit-purchase="${purchase.id}"]`).click();
  await app.page.waitForSelector('#cancel-purchase-edit');
  assert.equal(await app.page.locator('#purchase-model-rows > tr').count(), 1);
  assert.equal(await app.page.locator('#purchase-add-row').count(), 0);
  assert.equal(
    await app.page.locator('#purchase-model-form button[type="submit"]').textContent(),
    'Save Purchase Changes',
  );
  const row = entryRow(app, 0);
  const shown = await row.evaluate((element) =>
    ['item', 'serial', 'hsn', 'qty', 'rate', 'mrp', 'saleRate', 'gstRate', 'total'].map(
      (kind) => element.querySelector(`[data-purchase='${kind}']`).value,
    ),
  );
  assert.deepEqual(shown, ['Battery', 'SN-1\nSN-2', '8507', '2', '100.00', '150.00', '140.00', '1800', '236.00']);
  assert.equal(await app.page.locator('#purchase-freight').inputValue(), '50.00');

  // Cancel goes back without saving.
  await app.page.locator('#cancel-purchase-edit').click();
  await app.page.waitForSelector('#purchase-list [data-edit-purchase]');
  assert.equal(app.sent('update_purchase').length, 0);

  await app.page.locator(`[data-edit-purchase="${purchase.id}"]`).click();
  await app.page.waitForSelector('#cancel-purchase-edit');
  await row.locator('[data-purchase="total"]').fill('295');
  await saveEntry(app);
  await app.page.waitForFunction(() => document.querySelector('#notice')?.textContent === '1 purchase item saved.');
  assert.ok(await app.page.locator('#purchase-list').isVisible());
  const [update] = app.sent('update_purchase');
  assert.equal(update.args.purchaseId, purchase.id);
  assert.deepEqual(
    [
      update.args.request.gstType,
      update.args.request.totalMinor,
      update.args.request.freightMinor,
      update.args.request.notes,
    ],
    ['inter', 29500, 5000, 'Cash'],
  );
  const [stored] = await listPurchases(app);
  assert.equal(stored.totalMinor, 29500);
  assert.ok((await app.page.locator('#purchase-list').textContent()).includes('₹295.00'), 'the register was reloaded');
});

test('an edit that contradicts stock already sold is refused and the entry keeps what was typed', async (t) => {
  const app = await openStockShop(t);
  const purchase = await seedPurchase(app, { quantity: 2, serialNumber: 'SN-1\nSN-2', totalMinor: 23600 });
  const job = await app.call('create_job', {
    request: {
      customerName: 'Asha',
      phone: '9000000001',
      deviceType: 'Direct Sale',
      issueDescription: 'Sale',
      priority: 'normal',
    },
  });
  const saleRows = [
    {
      item: 'Battery',
      serial: 'SN-1',
      hsn: '8507',
      qty: 1,
      priceMinor: 11800,
      discountMinor: 0,
      rateMinor: 10000,
      gstMinor: 1800,
      totalMinor: 11800,
      purchaseId: purchase.id,
    },
  ];
  const invoice = await app.call('create_invoice', {
    request: {
      jobId: job.ok.id,
      documentType: 'invoice',
      description: JSON.stringify(saleRows),
      subtotalMinor: 10000,
      discountMinor: 0,
      taxRateBasisPoints: 0,
      paymentStatus: 'paid',
    },
  });
  assert.equal(invoice.error, undefined, invoice.error);

  await openRegister(app);
  await app.page.locator(`[data-edit-purchase="${purchase.id}"]`).click();
  await app.page.waitForSelector('#cancel-purchase-edit');
  const row = entryRow(app, 0);
  await row.getByLabel('Added serial numbers').selectOption({ label: 'SN-1' });
  await row.getByRole('button', { name: 'Remove selected serial number' }).click();
  await saveEntry(app);
  await app.page.waitForFunction(() => document.querySelector('#notice .error'));
  assert.equal(
    await noticeText(app),
    'Invalid request: Keep the product name, sold serial numbers, and a quantity at least equal to units already sold',
  );
  assert.ok(await app.page.locator('#cancel-purchase-edit').isVisible(), 'still on the entry');
  assert.equal(await row.locator("[data-purchase='serial']").inputValue(), 'SN-2');
  const [stored] = await listPurchases(app);
  assert.equal(stored.serialNumber, 'SN-1\nSN-2');
});

test('a long register draws as the view scrolls, and a filter reaches rows not drawn yet', async (t) => {
  const app = await openStockShop(t);
  const count = 150;
  for (let index = 1; index <= count; index += 1)
    await seedPurchase(app, {
      purchaseInvoiceNumber: `MT-${index}`,
      purchaseDate: `2024-01-${String((index % 28) + 1).padStart(2, '0')}`,
      serialNumber: `LONG-${index}`,
    });
  const stored = await listPurchases(app);
  await openRegister(app);
  const drawn = async () => (await shownIds(app)).length;
  const first = await drawn();
  assert.ok(first > 0 && first < count, `a first part is drawn (${first})`);

  // The row stored last in the list's order is found by its serial number before it was ever drawn.
  const last = stored.at(-1);
  await app.page.locator('#item-search').fill(last.serialNumber.toLowerCase());
  await settle(app.page);
  assert.deepEqual(await shownIds(app), [last.id]);
  await app.page.locator('#item-search').fill('');
  await settle(app.page);
  assert.equal(await drawn(), first, 'clearing the filter draws from the top again');

  // Scrolling to the end draws the rest, in the list's order, each once.
  for (let round = 0; round < 20 && (await drawn()) < count; round += 1) {
    await app.page.evaluate(() => {
      const view = document.getElementById('view');
      view.scrollTop = view.scrollHeight;
    });
    await settle(app.page);
  }
  assert.deepEqual(
    await shownIds(app),
    stored.map((purchase) => purchase.id),
  );
  assert.equal(await app.page.locator('#purchase-list [data-more-rows]').count(), 0);
});
