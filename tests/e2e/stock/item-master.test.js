import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openShop, settle } from '../shop.js';
import { keepPictures, noticeText, openPage, openStockShop, seedPurchase } from './stock-support.js';

const listed = (app) =>
  app.page.evaluate(() =>
    [...document.querySelectorAll('.item-master-list-entry')].map((entry) => [
      entry.querySelector('.stock-item-name').textContent,
      ...['purchase', 'sales', 'discount'].map(
        (kind) => entry.querySelector(`[data-stock-price="${kind}"]`).textContent,
      ),
    ]),
  );

async function saveForm(app) {
  await app.page.locator('#item-master-form button[type="submit"]').click();
  await app.page.waitForFunction(() => document.querySelector('#notice span'));
  const text = await noticeText(app);
  await app.page.evaluate(() => document.getElementById('notice').replaceChildren());
  return text;
}

test('the item master shows the rates of each item’s latest purchase and edits entries', async (t) => {
  const app = await openStockShop(t);
  await app.call('save_item_master', {
    request: {
      name: 'Adapter',
      hsnCode: '8504',
      gstRateBasisPoints: 1200,
      saleRateMinor: 4500,
      serialNumbers: ['AD-1', 'AD-2'],
    },
  });
  await seedPurchase(app, {
    itemDescription: 'Battery',
    purchaseDate: '2024-05-01',
    quantity: 2,
    totalMinor: 11800,
    mrpMinor: 7000,
  });
  // Same date, higher id, other letter case: this one gives the rates.
  await seedPurchase(app, { itemDescription: 'battery', purchaseDate: '2024-05-01', quantity: 4, totalMinor: 20000 });
  await seedPurchase(app, { itemDescription: 'Battery', purchaseDate: '2024-04-01', quantity: 1, totalMinor: 99900 });
  await openPage(app, 'items', '.item-master-list-entry');
  assert.equal(await app.page.evaluate(() => document.activeElement?.name), 'name');
  assert.deepEqual(await listed(app), [
    ['Adapter', '—', '₹45.00', '—'],
    ['Battery', '₹50.00', '₹50.00', '₹0.00'],
  ]);

  // Search in any case; blanks only show all.
  await app.page.locator('#item-master-search').fill('  BATT');
  assert.deepEqual(
    (await listed(app)).map(([name]) => name),
    ['Battery'],
  );
  await app.page.locator('#item-master-search').fill('zz');
  assert.equal(await app.page.locator('#item-master-list .empty').textContent(), 'No matching items found.');
  await app.page.locator('#item-master-search').fill('   ');
  assert.equal((await listed(app)).length, 2);

  // Choosing an entry fills the form for an update.
  await app.page.locator('.item-master-list-entry', { hasText: 'Adapter' }).click();
  const form = app.page.locator('#item-master-form');
  const values = await form.evaluate((element) =>
    ['name', 'hsnCode', 'gstRateBasisPoints', 'saleRate', 'serialNumbers'].map((name) => element.elements[name].value),
  );
  assert.deepEqual(values, ['Adapter', '8504', '1200', '45.00', 'AD-1\nAD-2']);
  assert.equal(await form.locator('button[type="submit"]').textContent(), 'Update Item');
  assert.equal(await app.page.locator('#item-master-clear').isVisible(), true);
  assert.equal(
    await app.page
      .locator('.item-master-list-entry.selected')
      .textContent()
      .then((text) => text.includes('Adapter')),
    true,
  );
  await keepPictures(app, 'item-master');

  // Renaming onto another entry in other letter case is refused; the form keeps its text and mode.
  await form.locator('[name="name"]').fill('BATTERY');
  assert.equal(
    await saveForm(app),
    'Invalid request: Another item already uses this name. Choose a different item name',
  );
  assert.equal(await form.locator('[name="name"]').inputValue(), 'BATTERY');
  assert.equal(await form.locator('button[type="submit"]').textContent(), 'Update Item');

  // A serial text of three lines with a blank one between sends two serial numbers.
  await form.locator('[name="name"]').fill('Adapter');
  await form.locator('[name="serialNumbers"]').fill('AD-1\n\nAD-3');
  assert.equal(await saveForm(app), 'Item saved successfully.');
  const edit = app.sent('save_item_master').at(-1).args.request;
  const adapter = (await app.call('list_item_master')).ok.find((entry) => entry.name === 'Adapter');
  assert.deepEqual([edit.id, edit.serialNumbers], [adapter.id, ['AD-1', 'AD-3']]);
  assert.equal(await form.locator('button[type="submit"]').textContent(), 'Save Item');
  assert.equal(await app.page.locator('#item-master-clear').isVisible(), false);

  // Adding under an existing name in other letter case updates that entry, which stays listed once.
  await form.locator('[name="name"]').fill('adapter');
  await form.locator('[name="saleRate"]').fill('50.01');
  assert.equal(await saveForm(app), 'Item saved successfully.');
  const added = app.sent('save_item_master').at(-1).args.request;
  assert.equal('id' in added, false);
  assert.equal(added.saleRateMinor, 5001);
  await app.page.locator('#item-master-search').fill('');
  assert.deepEqual(await listed(app), [
    ['Adapter', '—', '₹50.01', '—'],
    ['Battery', '₹50.00', '₹50.00', '₹0.00'],
  ]);
  assert.deepEqual(app.pageErrors, []);
});

test('without GST the form has no rate field and saves rate 0', async (t) => {
  const app = await openShop(t);
  await app.call('save_item_master', {
    request: { name: 'Glass', hsnCode: '', gstRateBasisPoints: 1800, saleRateMinor: 0 },
  });
  await openPage(app, 'items', '.item-master-list-entry');
  const rateField = await app.page.evaluate(() => document.querySelector('[name="gstRateBasisPoints"]').type);
  assert.equal(rateField, 'hidden');
  await app.page.locator('.item-master-list-entry').click();
  await settle(app.page);
  assert.equal(await saveForm(app), 'Item saved successfully.');
  assert.equal(app.sent('save_item_master')[0].args.request.gstRateBasisPoints, 0);
  const [entry] = (await app.call('list_item_master')).ok;
  assert.equal(entry.gstRateBasisPoints, 0);
});

test('an empty item master says so', async (t) => {
  const app = await openStockShop(t);
  await openPage(app, 'items', '#item-master-list .empty');
  assert.equal(await app.page.locator('#item-master-list .empty').textContent(), 'No items saved yet.');
});
