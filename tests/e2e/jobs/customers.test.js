import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openShop, textOf } from '../shop.js';
import { holdReplies, ok } from './jobs-shop.js';

async function openAddCustomer(t, settings = {}) {
  const app = await openShop(t, { settings });
  await app.page.click('.navigation-dock [data-page="customers"]');
  await app.page.waitForSelector('#customer-form');
  return app;
}

const field = (name) => `#customer-form [name="${name}"]`;

const formValues = (page) =>
  page.$$eval('#customer-form input', (inputs) => Object.fromEntries(inputs.map((input) => [input.name, input.value])));

test('without GST a customer is saved without GSTIN and place of supply, and the form is emptied', async (t) => {
  const app = await openAddCustomer(t, { gst_enabled: 'false' });
  const { page } = app;
  assert.equal(await textOf(page, 'header h1'), 'Add customer');
  assert.deepEqual(
    await page.$$eval('#customer-form input', (inputs) => inputs.map((input) => [input.name, input.disabled])),
    [
      ['name', false],
      ['phone', false],
      ['email', false],
      ['address', false],
      ['gstin', true],
      ['placeOfSupply', true],
    ],
  );
  await app.screenshot('customers-800x600');

  await page.fill(field('name'), ' Anita Rao ');
  await page.fill(field('phone'), '9000000001');
  await page.fill(field('email'), 'anita@example.in');
  await page.click('text=Save customer');
  await page.waitForSelector('#customer-message .form-message.success');
  assert.deepEqual(
    app.sent('create_customer').map((entry) => entry.args),
    [{ request: { name: ' Anita Rao ', phone: '9000000001', email: 'anita@example.in' } }],
  );
  assert.equal(await textOf(page, '#customer-message'), 'Anita Rao saved successfully.');
  assert.deepEqual(await formValues(page), {
    name: '',
    phone: '',
    email: '',
    address: '',
    gstin: '',
    placeOfSupply: '',
  });
  assert.equal(await textOf(page, '#notice'), '', 'this page shows no notice');
  const [saved] = await ok(app.call.bind(app), 'list_customers');
  assert.deepEqual(saved, {
    id: saved.id,
    name: 'Anita Rao',
    phone: '9000000001',
    email: 'anita@example.in',
    address: null,
    gstin: null,
    placeOfSupply: null,
  });
  await page.setViewportSize({ width: 1440, height: 900 });
  await app.screenshot('customers-1440x900');
  assert.deepEqual(app.pageErrors, []);
});

test('with GST a bad GSTIN shows the back end’s sentence and the form keeps its values', async (t) => {
  const app = await openAddCustomer(t, { gst_enabled: 'true' });
  const { page } = app;
  await page.fill(field('name'), 'Kochi Traders');
  await page.fill(field('phone'), '9000000005');
  await page.fill(field('placeOfSupply'), 'Kerala');
  // Put in as a restored form might hold it: never typed, so the field's own rule has not shaped it.
  await page.$eval(field('gstin'), (input) => (input.value = '32abcde1234f1z5'));
  await page.click('text=Save customer');
  await page.waitForSelector('#customer-message .form-message');
  assert.equal(
    await textOf(page, '#customer-message'),
    'Invalid request: GSTIN must contain exactly 15 capital letters and numbers',
  );
  assert.equal(await page.$eval('#customer-message p', (p) => p.className), 'form-message');
  assert.deepEqual(await formValues(page), {
    name: 'Kochi Traders',
    phone: '9000000005',
    email: '',
    address: '',
    gstin: '32abcde1234f1z5',
    placeOfSupply: 'Kerala',
  });

  // Mended and saved once, however often it is submitted meanwhile.
  await page.$eval(field('gstin'), (input) => (input.value = '32ABCDE1234F1Z5'));
  const held = await holdReplies(page, 'create_customer');
  await page.click('text=Save customer');
  await page.evaluate(() => document.getElementById('customer-form').requestSubmit());
  await held.release();
  await page.waitForSelector('#customer-message .form-message.success');
  assert.equal(await textOf(page, '#customer-message'), 'Kochi Traders saved successfully.');
  assert.equal(app.sent('create_customer').length, 2);
  assert.deepEqual(app.sent('create_customer')[1].args.request, {
    name: 'Kochi Traders',
    phone: '9000000005',
    gstin: '32ABCDE1234F1Z5',
    placeOfSupply: 'Kerala',
  });
});
