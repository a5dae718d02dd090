import assert from 'node:assert/strict';
import { test } from 'node:test';
import { formatMoney } from '../../../frontend/domain/money.js';
import { noticeAfter } from '../shop.js';
import { openBillingShop } from './support.js';

const texts = (app, selector) =>
  app.page.$$eval(selector, (elements) => elements.map((element) => element.textContent.trim()));

async function ok(app, cmd, args) {
  const reply = await app.call(cmd, args);
  if (reply.error) throw new Error(`${cmd}: ${reply.error}`);
  return reply.ok;
}

const item = (name, qty, rateMinor) => ({
  item: name,
  hsn: '',
  qty,
  rateMinor,
  gstMinor: 0,
  totalMinor: Math.round(qty * rateMinor),
});

function saveEstimate(app, items, gstEnabled = false, customerName = 'Ravi Menon') {
  const totalMinor = items.reduce((sum, line) => sum + line.totalMinor, 0);
  return ok(app, 'create_estimate', {
    request: { customerName, phone: '9800011111', itemsJson: JSON.stringify(items), totalMinor, gstEnabled },
  });
}

async function openEstimates(app) {
  await app.page.evaluate(() => window.billing.navigate('estimates'));
  await app.page.waitForSelector('#estimate-form');
}

const row = (app, index) => app.page.locator('#estimate-item-rows .estimate-item-row').nth(index);

async function fillRow(app, index, name, qty, rate) {
  const line = row(app, index);
  await line.locator("[data-estimate='item']").fill(name);
  await line.locator("[data-estimate='qty']").fill(qty);
  await line.locator("[data-estimate='rate']").fill(rate);
}

const rowValues = (app) =>
  app.page.$$eval('#estimate-item-rows .estimate-item-row', (rows) =>
    rows.map((line) => [...line.querySelectorAll('input')].slice(0, 3).map((input) => input.value)),
  );

const closeDialog = (app) => app.page.click(".invoice-modal [aria-label='Close']");

test('an estimate is created, reopened, updated, given GST and converted once', async (t) => {
  const app = await openBillingShop(t);
  const small = await saveEstimate(app, [item('Battery', 1, 150000), item('Labour', 2, 25000)]);
  await openEstimates(app);

  assert.equal(await app.page.locator('#estimate-item-rows .estimate-item-row').count(), 6);
  assert.equal(await app.page.textContent('#estimate-total'), '₹0.00');
  assert.deepEqual(await texts(app, '#estimate-list .saved-estimate-entry'), [`${small.estimateNumber}Ravi Menon`]);

  // Nine lines through the form, one of them 1.5 × 99.99, and a priced row without an item.
  await app.page.fill('[name=customerName]', 'Anita Rao');
  await app.page.fill('[name=phone]', '9876500000');
  for (let added = 0; added < 4; added += 1) await app.page.click('#estimate-add-row');
  await fillRow(app, 0, 'Battery', '1.5', '99.99');
  assert.equal(await row(app, 0).locator("[data-estimate='total']").inputValue(), '149.99');
  for (let index = 1; index < 9; index += 1) await fillRow(app, index, `Part ${index}`, '1', '10');
  await fillRow(app, 9, '  ', '3', '500');
  assert.equal(await row(app, 9).locator("[data-estimate='total']").inputValue(), '1500.00');
  assert.equal(await app.page.textContent('#estimate-total'), formatMoney(14999 + 8 * 1000));
  // The heading's line says what becomes of GST as the box stands.
  const gstLine = () => app.page.textContent('#estimate-form .panel-heading p');
  assert.equal(await gstLine(), 'Independent estimate—no service job is required and GST is not calculated.');
  await app.page.check('#estimate-gst-enabled');
  assert.equal(
    await app.page.$eval('#estimate-form', (form) => form.classList.contains('estimate-gst-selected')),
    true,
  );
  assert.equal(
    await gstLine(),
    'Independent estimate—no service job is required. Prices include GST, which is worked out when the estimate is converted to a GST tax invoice.',
  );
  // One estimate however often the form is submitted while its save is out.
  const call = app.call.bind(app);
  let release;
  const held = new Promise((resolve) => (release = resolve));
  app.call = async (cmd, args) => {
    if (cmd === 'create_estimate') await held;
    return call(cmd, args);
  };
  await app.page.click("#estimate-form button[type='submit']");
  await app.page.waitForFunction(
    () => document.querySelector("#estimate-form button[type='submit']").textContent === 'Saving…',
  );
  await app.page.evaluate(() => document.getElementById('estimate-form').requestSubmit());
  release();
  await app.page.waitForSelector('.invoice-modal #convert-estimate');
  app.call = call;
  assert.equal(app.sent('create_estimate').length, 1);

  const [created] = app.sent('create_estimate');
  assert.equal(created.args.request.gstEnabled, true);
  const nine = created.reply.ok;
  assert.equal(JSON.parse(nine.itemsJson).length, 9);
  assert.equal(nine.totalMinor, 22999);
  assert.deepEqual(await texts(app, '.invoice-modal h2'), [`Estimate ${nine.estimateNumber}`]);
  assert.equal(await app.page.textContent('#convert-estimate'), 'Convert to GST Tax Invoice');
  assert.equal(await app.page.textContent('#estimate-preview .saved-document-title'), 'Estimate');
  assert.equal(
    await app.page.textContent('#estimate-preview .saved-invoice-amount_payable'),
    formatMoney(nine.totalMinor),
  );
  await app.page.selectOption('#estimate-layout', 'a4');
  assert.equal(
    await app.page.locator('#estimate-preview .custom-print-sheet').count(),
    1,
    'the built-in A4 layout document',
  );
  assert.match(await app.page.textContent('.invoice-modal style'), /size:A4 portrait;margin:0/);
  await app.screenshot('estimate-dialog-a4-800x600');
  await closeDialog(app);
  // A create leaves the form as it was, in creation mode.
  assert.equal(await app.page.textContent("#estimate-form button[type='submit']"), 'Save & Preview Estimate');
  assert.equal(await app.page.inputValue('[name=customerName]'), 'Anita Rao');

  // Two lines load into six rows; editing and updating.
  await app.page.click(`[data-edit-estimate="${small.id}"]`);
  assert.deepEqual(await rowValues(app), [
    ['Battery', '1', '1500.00'],
    ['Labour', '2', '250.00'],
    ...Array(4).fill(['', '1', '']),
  ]);
  assert.equal(await app.page.textContent("#estimate-form button[type='submit']"), `Update ${small.estimateNumber}`);
  assert.equal(await app.page.isVisible('#estimate-new'), true);
  assert.equal(await app.page.isChecked('#estimate-gst-enabled'), false);
  assert.deepEqual(await texts(app, '#estimate-list .selected strong'), [small.estimateNumber]);
  await row(app, 1).locator("[data-estimate='qty']").fill('3');
  const updatedNotice = await noticeAfter(app, () => app.page.click("#estimate-form button[type='submit']"));
  await app.page.waitForSelector('.invoice-modal #convert-estimate');
  assert.deepEqual(updatedNotice, ['success', `Estimate ${small.estimateNumber} updated.`]);
  const [updated] = app.sent('update_estimate');
  assert.equal(updated.args.estimateId, small.id);
  assert.equal(updated.reply.ok.totalMinor, 150000 + 75000);
  assert.equal(await app.page.textContent('#convert-estimate'), 'Convert to Non-GST Invoice');
  await closeDialog(app);

  // Nine lines load into nine rows, with the estimate's GST choice.
  await app.page.click(`[data-edit-estimate="${nine.id}"]`);
  assert.equal((await rowValues(app)).length, 9);
  assert.deepEqual((await rowValues(app))[0], ['Battery', '1.5', '99.99']);
  assert.equal(await app.page.isChecked('#estimate-gst-enabled'), true);

  // Converting: one request however often it is clicked while out.
  await app.page.click("#estimate-form button[type='submit']");
  await app.page.waitForSelector('.invoice-modal #convert-estimate');
  let convertRelease;
  const convertHeld = new Promise((resolve) => (convertRelease = resolve));
  app.call = async (cmd, args) => {
    if (cmd === 'convert_estimate') await convertHeld;
    return call(cmd, args);
  };
  await app.page.click('#convert-estimate');
  await app.page.waitForFunction(() => document.getElementById('convert-estimate').textContent === 'Saving…');
  const convertedNotice = await noticeAfter(app, async () => {
    await app.page.locator('#convert-estimate').click({ force: true });
    convertRelease();
  });
  await app.page.waitForSelector('#invoice-model-layout');
  app.call = call;
  assert.equal(app.sent('convert_estimate').length, 1);
  const invoice = app.sent('convert_estimate')[0].reply.ok;
  assert.equal(invoice.documentType, 'tax_invoice');
  assert.deepEqual(await texts(app, '.invoice-modal h2'), ['GST TAX INVOICE']);
  assert.deepEqual(convertedNotice, ['success', `Estimate converted to invoice ${invoice.invoiceNumber}.`]);
  assert.equal(await app.page.locator('.invoice-modal').count(), 1);
  await closeDialog(app);

  // The list shows it converted, and the form has left its edit.
  assert.deepEqual(await texts(app, `[data-edit-estimate="${nine.id}"] small`), ['Converted to invoice']);
  assert.equal(await app.page.textContent("#estimate-form button[type='submit']"), 'Save & Preview Estimate');
  assert.deepEqual(await noticeAfter(app, () => app.page.click(`[data-edit-estimate="${nine.id}"]`)), [
    'error',
    'This estimate has already been converted and cannot be edited.',
  ]);
  await app.page.waitForSelector('.invoice-modal #convert-estimate');
  assert.deepEqual(await app.page.$eval('#convert-estimate', (button) => [button.textContent, button.disabled]), [
    'Already Converted',
    true,
  ]);
  assert.deepEqual(app.pageErrors, []);
});

test('converting a GST estimate while GST is off shows the back end sentence and keeps the dialog', async (t) => {
  const app = await openBillingShop(t, { settings: { gst_enabled: 'false' } });
  const estimate = await saveEstimate(app, [item('Battery', 1, 150000)], true);
  await openEstimates(app);
  await app.page.evaluate((record) => window.billing.openEstimateDialog(record), estimate);
  assert.deepEqual(await noticeAfter(app, () => app.page.click('#convert-estimate')), [
    'error',
    'Invalid request: Enable GST and save the business GSTIN in Settings before converting this estimate to a GST Tax Invoice',
  ]);
  assert.deepEqual(await app.page.$eval('#convert-estimate', (button) => [button.textContent, button.disabled]), [
    'Convert to GST Tax Invoice',
    false,
  ]);
  assert.deepEqual(app.pageErrors, []);
});

test('the form fills the phone and the price, searches, and refuses lines it cannot save', async (t) => {
  const app = await openBillingShop(t);
  await ok(app, 'create_customer', { request: { name: 'Meera Nair', phone: '9000012345' } });
  await ok(app, 'save_item_master', {
    request: {
      name: 'Screen Guard',
      hsnCode: '3926',
      gstRateBasisPoints: 1800,
      saleRateMinor: 24950,
      serialNumbers: [],
    },
  });
  await saveEstimate(app, [item('Battery', 1, 1000)], false, 'Anita Rao');
  await saveEstimate(app, [item('Battery', 1, 1000)], false, 'Ravi Menon');
  await openEstimates(app);

  await app.page.fill('[name=phone]', '111');
  await app.page.fill('[name=customerName]', '  meera nair ');
  assert.equal(await app.page.inputValue('[name=phone]'), '9000012345');

  const first = row(app, 0);
  await first.locator("[data-estimate='rate']").fill('5');
  await first.locator("[data-estimate='item']").fill('SCREEN guard ');
  await first.locator("[data-estimate='item']").press('Tab');
  await app.page.waitForFunction(() => document.querySelector("[data-estimate='rate']").value === '249.50');
  assert.equal(await app.page.textContent('#estimate-total'), '₹249.50');

  await app.page.fill('#estimate-search', 'RAVI');
  assert.deepEqual(await texts(app, '#estimate-list strong'), ['EST-00002']);
  await app.page.fill('#estimate-search', 'nobody');
  assert.deepEqual(await texts(app, '#estimate-list .empty'), ['No matching estimates found.']);

  await first.locator("[data-estimate='qty']").fill('0');
  await app.page.click("#estimate-form button[type='submit']");
  assert.equal(await app.page.textContent('#notice .notice.error'), 'Enter at least one complete estimate item.');
  // Every line priced at 0 is the back end's to refuse.
  await first.locator("[data-estimate='qty']").fill('1');
  await first.locator("[data-estimate='rate']").fill('0');
  await app.page.click("#estimate-form button[type='submit']");
  await app.page.waitForFunction(() =>
    document.querySelector('#notice .notice.error')?.textContent.includes('Customer, phone'),
  );
  assert.equal(
    await app.page.textContent('#notice .notice.error'),
    'Invalid request: Customer, phone and estimate items are required',
  );
  assert.equal(app.sent('create_estimate').length, 1);

  // New Estimate empties the form into creation mode.
  await app.page.fill('#estimate-search', '');
  await app.page.click('#estimate-list [data-edit-estimate]');
  await app.page.click('#estimate-new');
  assert.deepEqual(await rowValues(app), Array(6).fill(['', '1', '']));
  assert.equal(await app.page.inputValue('[name=customerName]'), '');
  assert.equal(await app.page.isVisible('#estimate-new'), false);
  assert.equal(await app.page.locator('#estimate-list .selected').count(), 0);
  await app.page.setViewportSize({ width: 1440, height: 900 });
  await app.screenshot('estimates-1440x900');
  await app.page.setViewportSize({ width: 800, height: 600 });
  await app.screenshot('estimates-800x600');
  assert.deepEqual(app.pageErrors, []);
});

test('the A4 estimate: each figure of its totals row between the rules of the column it sums', async (t) => {
  const app = await openBillingShop(t);
  const estimate = await saveEstimate(app, [item('Display assembly', 3, 3333333), item('Battery', 1, 150000)]);
  await app.page.evaluate((record) => window.billing.openEstimateDialog(record), estimate);
  await app.page.selectOption('#estimate-layout', 'a4');
  await app.page.waitForSelector('#estimate-preview .custom-print-sheet');
  const figures = await app.page.evaluate(() => {
    const sheet = document.querySelector('#estimate-preview .custom-print-sheet');
    const rows = sheet.querySelectorAll('.custom-print-table tr');
    const last = rows[rows.length - 1].getBoundingClientRect();
    const columns = [...sheet.querySelectorAll('.custom-print-table th')].map((th) => {
      const rect = th.getBoundingClientRect();
      return [th.textContent, rect.left, rect.right];
    });
    return [...sheet.querySelectorAll('.custom-print-text')]
      .filter((box) => {
        const rect = box.getBoundingClientRect();
        return box.textContent.trim() !== '' && rect.top >= last.top && rect.bottom <= last.bottom + 1;
      })
      .map((box) => {
        const range = document.createRange();
        range.selectNodeContents(box);
        const text = range.getBoundingClientRect();
        const column = columns.find(([, left, right]) => text.left >= left && text.right <= right);
        return [box.textContent.trim(), column?.[0] ?? 'across a column line'];
      });
  });
  const total = formatMoney(estimate.totalMinor);
  assert.deepEqual(figures, [
    [total, 'Net rate'],
    [formatMoney(0), 'GST'],
    [total, 'Total'],
  ]);
});
