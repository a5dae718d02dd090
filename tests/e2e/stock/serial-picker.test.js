import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openShop, settle } from '../shop.js';
import { entryRow, fillRow, openPage, openStockShop, saveEntry, seedPurchase, wrapTransport } from './stock-support.js';

const unique = 'Enter a unique serial number within the quantity.';
const overLimit = 'Remove serial numbers to match the quantity.';

test('a purchase row takes typed serial numbers up to its quantity, once each in any letter case', async (t) => {
  const app = await openStockShop(t);
  await openPage(app, 'purchases', '#purchase-model-form');
  const row = entryRow(app, 0);
  const input = row.getByLabel('Purchase serial number');
  const select = row.getByLabel('Added serial numbers');
  const addButton = row.getByRole('button', { name: 'Add serial number' });
  const state = () =>
    row.evaluate((element) => ({
      serials: element.querySelector("[data-purchase='serial']").value,
      inputMessage: element.querySelector('[aria-label="Purchase serial number"]').validationMessage,
      selectMessage: element.querySelector('[aria-label="Added serial numbers"]').validationMessage,
      addDisabled: element.querySelector('.trade-serial-add').disabled,
      selectHidden: element.querySelector('[aria-label="Added serial numbers"]').hidden,
      removeShown: !element.querySelector('.trade-serial-remove').hidden,
    }));
  assert.equal((await state()).selectHidden, true, 'nothing added yet');
  assert.equal(await row.locator("[data-purchase='serial']").getAttribute('type'), 'hidden');

  await fillRow(app, 0, { qty: '2', serials: ['A1'] });
  // Enter adds without submitting the form, and the input keeps the focus for the next one.
  assert.equal(await input.evaluate((field) => document.activeElement === field), true);
  for (const refused of ['a1', 'n/A']) {
    await input.fill(refused);
    await input.press('Enter');
    assert.equal((await state()).inputMessage, unique, refused);
  }
  await input.fill('B2');
  assert.equal((await state()).inputMessage, '', 'typing clears the message');
  await input.press('Enter');
  assert.deepEqual(await state(), {
    serials: 'A1\nB2',
    inputMessage: '',
    selectMessage: '',
    addDisabled: true,
    selectHidden: false,
    removeShown: false,
  });
  await input.fill('C3');
  await input.press('Enter');
  assert.equal((await state()).inputMessage, unique, 'beyond the quantity');
  await input.fill('');

  // Lowering the quantity blocks the save until a serial number goes.
  await row.locator('[data-purchase="qty"]').fill('1.5');
  assert.equal((await state()).selectMessage, overLimit);
  await fillRow(app, 0, { item: 'Battery', hsn: '8507', total: '100' });
  await app.page.locator('[name="vendorName"]').fill('Metro Traders');
  await app.page.locator('[name="vendorGstin"]').fill('29AAACM1234F1Z5');
  await app.page.locator('[name="purchaseInvoiceNumber"]').fill('MT-9');
  await saveEntry(app);
  assert.equal(app.sent('create_purchase').length, 0);
  await select.selectOption({ label: 'A1' });
  assert.equal((await state()).removeShown, true);
  assert.equal((await state()).selectMessage, overLimit, 'choosing an added number does not lift the block');
  await row.getByRole('button', { name: 'Remove selected serial number' }).click();
  assert.equal((await state()).serials, 'B2');
  assert.equal((await state()).selectMessage, '');
  assert.equal(await addButton.isDisabled(), true);

  // A number typed but not added is added when the entry is saved.
  await row.locator('[data-purchase="qty"]').fill('2');
  await input.fill('D4');
  await saveEntry(app);
  await app.page.waitForFunction(() => document.querySelector('#notice')?.textContent === '1 purchase item saved.');
  assert.equal(app.sent('create_purchase')[0].args.request.serialNumber, 'B2\nD4');
});

test('a sale row chooses from the available serial numbers, grouped apart from those added', async (t) => {
  const app = await openShop(t, { screens: ['tests/e2e/stock/sale-row-fixture.js'] });
  await openFixture(app);
  const select = app.page.getByLabel('Available serial number');
  const addButton = app.page.getByRole('button', { name: '+ Add' });
  const layout = () =>
    select.evaluate((element) =>
      [...element.children].map((child) =>
        child.tagName === 'OPTGROUP'
          ? [child.label, [...child.children].map((option) => `${option.textContent}${option.selected ? '*' : ''}`)]
          : `${child.textContent}${child.selected ? '*' : ''}`,
      ),
    );
  assert.deepEqual(await layout(), ['Select serial number*']);
  assert.equal(await addButton.isDisabled(), true);

  await app.page.evaluate(() => window.saleRow.picker.set({ availableSerialNumbers: ['A1', 'B2', 'C3'] }, ['B2']));
  assert.deepEqual(await layout(), [
    'Added serial number',
    ['Added serial numbers', ['B2*']],
    ['Available serial numbers', ['A1', 'C3']],
  ]);
  assert.equal(await addButton.isDisabled(), true, 'an added number is selected');
  await select.selectOption('A1');
  assert.equal(await addButton.isDisabled(), false);
  await addButton.click();
  assert.deepEqual(await layout(), [
    'Added serial numbers (2)',
    ['Added serial numbers', ['B2', 'A1*']],
    ['Available serial numbers', ['C3']],
  ]);
  assert.equal(await app.page.locator("[data-sale='serial']").inputValue(), 'B2\nA1');
  await select.selectOption('C3');
  assert.equal(await addButton.isDisabled(), true, 'the quantity of 2 is reached');

  // Removing one of two says nothing; removing the last says the list is empty.
  await select.selectOption({ label: 'B2' });
  await app.page.getByRole('button', { name: 'Remove selected serial number' }).click();
  await select.selectOption({ label: 'A1' });
  await app.page.getByRole('button', { name: 'Remove selected serial number' }).click();
  assert.deepEqual(await app.page.evaluate(() => window.saleRow.events), ['add A1 over [B2]', 'empty']);

  await app.page.evaluate(() => window.saleRow.picker.choices(['X9', 'Y8', 'X9']));
  assert.deepEqual(await layout(), ['Select serial number*', ['Available serial numbers', ['X9', 'Y8']]]);
  await app.page.evaluate(() => window.saleRow.picker.clear());
  assert.deepEqual(await layout(), ['Select serial number*']);
});

async function openFixture(app) {
  await app.page.evaluate(() => window.saleRow.open());
  await app.page.locator('.fixture-sale-row').waitFor();
  await settle(app.page);
}

test('item inputs of every row kind get one list of names from the item master, purchases and stock', async (t) => {
  const app = await openStockShop(t, { screens: ['tests/e2e/stock/sale-row-fixture.js'] });
  await app.call('save_item_master', {
    request: { name: ' Adapter', hsnCode: '', gstRateBasisPoints: 0, saleRateMinor: 0 },
  });
  await seedPurchase(app, { itemDescription: 'Battery', serialNumber: 'S1' });
  await seedPurchase(app, { itemDescription: 'battery', serialNumber: 'S2' });
  await seedPurchase(app, { itemDescription: 'Adapter', serialNumber: '' });
  const names = (selector) =>
    app.page.evaluate((css) => {
      const input = document.querySelector(css);
      return {
        marker: input.dataset.itemSuggestions,
        autocomplete: input.autocomplete,
        list: input.list?.id.replace(/\d+$/, 'N'),
        names: [...(input.list?.options ?? [])].map((option) => [option.value, option.textContent]),
      };
    }, selector);

  await openPage(app, 'purchases', '#purchase-model-form');
  await app.page.waitForFunction(
    () => document.querySelector("[data-purchase='item']").dataset.itemSuggestions === 'true',
  );
  assert.deepEqual(await names("[data-purchase='item']"), {
    marker: 'true',
    autocomplete: 'off',
    list: 'orvo-item-list-N',
    names: [
      ['Adapter', 'Adapter'],
      ['battery', 'battery'],
      ['Battery', 'Battery'],
    ],
  });
  // The six rows of the page share one list, fetched once; a row added later shares it too, from the lists
  // the page already holds, and the page holds no other list element.
  const lists = () =>
    app.page.evaluate(() => [
      new Set([...document.querySelectorAll("[data-purchase='item']")].map((input) => input.list?.id)).size,
      document.querySelectorAll('datalist[id^="orvo-item-list"]').length,
    ]);
  assert.deepEqual(await lists(), [1, 1]);
  assert.equal(app.sent('list_stock_items').length, 1);
  for (let added = 0; added < 3; added += 1) await app.page.getByRole('button', { name: '+ Add Row' }).click();
  await app.page.waitForFunction(() =>
    [...document.querySelectorAll("[data-purchase='item']")].every((input) => input.list),
  );
  assert.deepEqual(await lists(), [1, 1]);
  assert.equal(app.sent('list_stock_items').length, 1);

  await openFixture(app);
  await app.page.waitForFunction(() => document.querySelector("[data-sale='item']").dataset.itemSuggestions === 'true');
  assert.deepEqual(
    (await names("[data-sale='item']")).names.map(([value]) => value),
    ['Adapter', 'battery', 'Battery'],
  );
});

test('a purchase saved on the purchase page is offered on the sale rows added after it', async (t) => {
  const app = await openStockShop(t);
  await seedPurchase(app, { itemDescription: 'Battery', serialNumber: 'S1' });
  const newestRowNames = () =>
    app.page.evaluate(() => {
      const inputs = document.querySelectorAll("#direct-sale-rows [data-sale='item']");
      const input = inputs[inputs.length - 1];
      return input.dataset.itemSuggestions === 'true' ? [...input.list.options].map((option) => option.value) : null;
    });
  const addRow = async () => {
    await app.page.getByRole('button', { name: '+ Add Row' }).click();
    await app.page.waitForFunction(() =>
      [...document.querySelectorAll("#direct-sale-rows [data-sale='item']")].every((input) => input.list),
    );
    return newestRowNames();
  };

  await openPage(app, 'add-sale', "#direct-sale-rows [data-sale='item'][data-item-suggestions='true']");
  const loads = app.sent('list_purchases').length;
  assert.deepEqual(await addRow(), ['Battery']);
  assert.equal(app.sent('list_purchases').length, loads, 'a new row loads no list');

  await openPage(app, 'purchases', "[data-purchase='item'][data-item-suggestions='true']");
  const form = app.page.locator('#purchase-model-form');
  await form.locator('[name="vendorName"]').fill('Metro Traders');
  await form.locator('[name="purchaseInvoiceNumber"]').fill('MT-900');
  await form.locator('[name="purchaseDate"]').fill('2024-05-02');
  await fillRow(app, 0, { item: 'Redmi Note 13', hsn: '8517', qty: '1', total: '9000' });
  await saveEntry(app);
  await app.page.waitForFunction(() => /saved/.test(document.querySelector('#notice')?.textContent ?? ''));

  await openPage(app, 'add-sale', "#direct-sale-rows [data-sale='item'][data-item-suggestions='true']");
  assert.deepEqual(await addRow(), ['Battery', 'Redmi Note 13']);
});

test('a failed fetch of names leaves the inputs to a later try', async (t) => {
  const app = await openStockShop(t, { screens: ['tests/e2e/stock/sale-row-fixture.js'] });
  await wrapTransport(app, { fail: { list_stock_items: [1] } });
  await openFixture(app);
  await app.page.waitForFunction(
    () => document.querySelector("[data-sale='item']").dataset.itemSuggestions !== 'pending',
  );
  const marker = () =>
    app.page.evaluate(() => document.querySelector("[data-sale='item']").dataset.itemSuggestions ?? null);
  assert.equal(await marker(), null);
  // The next change of the page tries again.
  await app.page.evaluate(() => document.body.append(document.createElement('span')));
  await app.page.waitForFunction(() => document.querySelector("[data-sale='item']").dataset.itemSuggestions === 'true');
});

test('a purchase row keeps every added serial however often its list is chosen from and its quantity changes', async (t) => {
  const app = await openStockShop(t);
  await openPage(app, 'purchases', '#purchase-model-form');
  const row = entryRow(app, 0);
  const select = row.getByLabel('Added serial numbers');
  const listed = () =>
    select.evaluate((field) => [...field.options].filter((o) => !o.hidden).map((o) => o.textContent));
  const serialField = () => row.locator("[data-purchase='serial']").inputValue();
  await fillRow(app, 0, { qty: '2', serials: ['SN-1', 'SN-2'] });

  // The list opened and closed on each entry twice, then the quantity changed up, down and back.
  for (let round = 0; round < 2; round += 1)
    for (const value of ['added:0', 'added:1']) await select.selectOption(value);
  for (const qty of ['3', '1', '2', '']) {
    await row.locator('[data-purchase="qty"]').fill(qty);
    await settle(app.page);
    assert.deepEqual(await listed(), ['SN-1', 'SN-2'], `quantity ${qty}`);
    assert.equal(await serialField(), 'SN-1\nSN-2', `quantity ${qty}`);
  }
  assert.deepEqual(app.pageErrors, []);
});
