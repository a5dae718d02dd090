import assert from 'node:assert/strict';
import { test } from 'node:test';
import { settle } from '../shop.js';
import { setTransportPlan, wrapTransport } from '../stock/stock-support.js';
import {
  closeDialogs,
  fillCustomer,
  fillSaleRow,
  ok,
  openAddSale,
  openSaleShop,
  rowValue,
  saleRow,
  saveSale,
  seedJob,
  seedPurchase,
  serialChoices,
  summary,
} from './sale-support.js';

const commandsSent = (app) =>
  app.commands.map((request) => request.cmd).filter((cmd) => !cmd.startsWith('list_') && cmd !== 'get_settings');

test('a direct sale from a serialised batch binds batch and price, bills once and no longer offers the serial', async (t) => {
  const app = await openSaleShop(t);
  const batch = await seedPurchase(app, {
    itemDescription: 'Phone X',
    hsnCode: '8517',
    serialNumber: 'SN-1\nSN-2',
    quantity: 2,
    totalMinor: 2360000,
    mrpMinor: 1500000,
    saleRateMinor: 1400000,
  });
  await openAddSale(app);
  await fillCustomer(app);
  await fillSaleRow(app, 0, { item: 'phone x', serials: ['SN-2'] });
  assert.equal(await saleRow(app, 0).locator('[data-sale="batch"]').inputValue(), String(batch.id));
  assert.deepEqual(
    [await rowValue(app, 0, 'price'), await rowValue(app, 0, 'discount'), await rowValue(app, 0, 'hsn')],
    ['15000.00', '1000.00', '8517'],
  );
  assert.equal(await rowValue(app, 0, 'total'), '14000.00');
  app.commands.length = 0;

  assert.match(await saveSale(app), /^Invoice .+ created\.$/);
  assert.deepEqual(commandsSent(app), ['create_job', 'create_invoice', 'update_job_status']);
  const [created] = app.sent('create_invoice');
  const stored = created.reply.ok;
  const row = JSON.parse(stored.description)[0];
  assert.deepEqual([row.purchaseId, row.serial, row.totalMinor], [batch.id, 'SN-2', 1400000]);
  assert.equal(app.sent('update_job_status')[0].args.request.status, 'delivered');
  assert.equal((await app.page.locator('.invoice-modal').count()) > 0, true, 'the invoice dialog opens');
  assert.ok((await app.page.locator('.invoice-modal').textContent()).includes(stored.invoiceNumber));

  // The page is ready for the next sale, with the sold serial gone from the stock it binds to.
  await closeDialogs(app);
  assert.equal(await rowValue(app, 0, 'item'), '');
  assert.equal(await app.page.locator('#direct-sale-form [name="customerName"]').inputValue(), 'Anil Das');
  await fillSaleRow(app, 0, { item: 'Phone X' });
  assert.deepEqual(await serialChoices(app, 0), ['SN-1']);
  assert.deepEqual(app.pageErrors, []);
});

test('the page’s stock check refuses more than a batch holds and too few serials, sending nothing', async (t) => {
  const app = await openSaleShop(t);
  await seedPurchase(app, { itemDescription: 'Cable', quantity: 3, totalMinor: 30000 });
  await seedPurchase(app, { itemDescription: 'Tab', serialNumber: 'T1\nT2\nT3', quantity: 3, totalMinor: 90000 });
  await openAddSale(app);
  const cases = [
    {
      rows: [
        { item: 'Cable', qty: 2 },
        { item: 'Cable', qty: 2 },
      ],
      notice: 'Item 2 (Cable): quantity exceeds the 3 units available in this purchase batch.',
    },
    {
      rows: [{ item: 'Tab', qty: 2, serials: ['T1'] }],
      notice: 'Item 1 (Tab): select 2 serial numbers for 2 units. Currently selected: 1.',
    },
  ];
  for (const { rows, notice } of cases) {
    await app.page.locator('#direct-sale-clear').click();
    await fillCustomer(app);
    for (const [index, fields] of rows.entries()) await fillSaleRow(app, index, fields);
    assert.equal(await saveSale(app), notice);
  }
  assert.equal(app.sent('create_job').length + app.sent('create_invoice').length, 0);
});

test('a sale for a job: the second Save updates its invoice, and the edit offers its own serial again', async (t) => {
  const app = await openSaleShop(t);
  await seedPurchase(app, {
    itemDescription: 'Charger',
    serialNumber: 'C1',
    quantity: 1,
    totalMinor: 59000,
    mrpMinor: 79000,
  });
  const job = await seedJob(app);
  await app.page.evaluate((detail) => window.saleScreen.openAddSaleForJob(detail), job);
  await app.page.waitForSelector('#direct-sale-rows .direct-sale-row');
  assert.equal(await app.page.locator('.direct-sale-heading').textContent(), `Add sale · ${job.jobNumber}`);
  await fillSaleRow(app, 0, { item: 'Charger', serials: ['C1'] });
  assert.match(await saveSale(app), /created\.$/);
  await closeDialogs(app);

  // Edits after the first save are stored: the same invoice, with the extra row.
  // The HSN a service gets while it is typed gives way to the item's own (none) once it is chosen.
  await saleRow(app, 1).locator('[data-sale="item"]').fill('Service charge');
  assert.equal(await rowValue(app, 1, 'hsn'), '9987');
  await fillSaleRow(app, 1, { item: 'Service charge', hsn: '9987', price: '300' });
  assert.equal(await saveSale(app), 'Invoice changes saved.');
  const [first] = app.sent('create_invoice');
  const [update] = app.sent('update_invoice');
  assert.equal(app.sent('create_invoice').length, 1);
  assert.equal(update.args.invoiceId, first.reply.ok.id);
  const invoice = await ok(app, 'get_job_invoice', { jobId: job.id });
  assert.deepEqual(
    JSON.parse(invoice.description).map((row) => row.item),
    ['Charger', 'Service charge'],
  );

  // "Edit Invoice" in the dialog opens the invoice: its own serial is offered although the stock holds none,
  // and its rows show the rates they were sold at (₹300 at 18 % implies 17.9987 %).
  await app.page.evaluate(() => (document.getElementById('direct-sale-form').dataset.old = 'yes'));
  await app.page.locator('.invoice-modal #invoice-edit').click();
  await app.page.waitForSelector('#direct-sale-form:not([data-old]) .direct-sale-row');
  assert.equal(await app.page.locator('.modal-backdrop').count(), 0);
  assert.equal(await app.page.locator('#sales-context-back').textContent(), 'Back to invoice');
  assert.match(await app.page.locator('.direct-sale-heading').textContent(), /^Edit invoice /);
  assert.equal(await rowValue(app, 1, 'gstRate'), '18');
  await saleRow(app, 0).getByLabel('Remove selected serial number').click();
  assert.deepEqual(await serialChoices(app, 0), ['C1']);
  await fillSaleRow(app, 0, { serials: ['C1'] });
  assert.equal(await saveSale(app), 'Invoice changes saved.');
  assert.deepEqual(app.pageErrors, []);
});

test('a direct sale whose status change failed is retried as one job and one invoice, keeping later edits', async (t) => {
  const app = await openSaleShop(t, {});
  await openAddSale(app);
  await wrapTransport(app, { fail: { update_job_status: [1] } });
  await fillCustomer(app, 'Ravi', '9000000001');
  await fillSaleRow(app, 0, { item: 'Screen guard', price: '200' });
  assert.equal(await saveSale(app), 'Database error: disk I/O error');
  await fillSaleRow(app, 0, { qty: '2' });
  assert.match(await saveSale(app), /created\.$/);
  await setTransportPlan(app, {});

  // The failed status change never reached the back end; the retry updates the invoice it made.
  assert.deepEqual(
    app.commands.map((request) => request.cmd).filter((cmd) => /job|invoice/.test(cmd)),
    ['create_job', 'create_invoice', 'update_invoice', 'update_job_status'],
  );
  const invoices = await ok(app, 'list_invoices');
  assert.equal(invoices.length, 1);
  assert.equal(JSON.parse(invoices[0].description)[0].qty, 2);
  const customers = await ok(app, 'customer_report');
  assert.deepEqual(
    customers.map((customer) => [customer.name, customer.visitCount]),
    [['Ravi', 1]],
  );
  const job = await ok(app, 'get_job_detail', { jobId: invoices[0].jobId });
  assert.equal(job.status, 'delivered');
});

test('a refused invoice reuses the placeholder job on the next Save', async (t) => {
  const app = await openSaleShop(t, {});
  await openAddSale(app);
  await wrapTransport(app, { fail: { create_invoice: [1] } });
  await fillCustomer(app, 'Ravi', '9000000001');
  await fillSaleRow(app, 0, { item: 'Screen guard', price: '200' });
  assert.equal(await saveSale(app), 'Database error: disk I/O error');
  assert.match(await saveSale(app), /created\.$/);
  assert.equal(app.sent('create_job').length, 1);
  assert.equal((await ok(app, 'customer_report'))[0].visitCount, 1);
});

test('the outsourced charge review puts the service line at the summed charge into the first blank row', async (t) => {
  const app = await openSaleShop(t);
  const job = await seedJob(app);
  const records = [
    { itemDescription: 'Motherboard', chargeMinor: 150000, notes: null },
    { itemDescription: 'Hinge', chargeMinor: 50000, notes: null },
  ];
  await app.page.evaluate(
    ([detail, list]) => window.saleScreen.openOutsourceInvoiceReview(detail, list),
    [job, records],
  );
  assert.equal(await app.page.locator('.outsource-review-modal [name="charge"]').inputValue(), '2000.00');
  assert.equal(await app.page.locator('.outsource-review-modal [name="note"]').inputValue(), 'Motherboard; Hinge');
  await app.page.locator('.outsource-review-modal [name="note"]').fill('Sent to Apex');
  await app.page.getByRole('button', { name: 'OK — Continue to Add Sale' }).click();
  await app.page.waitForSelector('#direct-sale-rows .direct-sale-row');
  await settle(app.page);
  assert.equal(await rowValue(app, 0, 'item'), 'Service - Motherboard; Hinge — Sent to Apex');
  assert.deepEqual(
    [await rowValue(app, 0, 'hsn'), await rowValue(app, 0, 'price'), await rowValue(app, 0, 'total')],
    ['9987', '2000.00', '2000.00'],
  );
  const key = `outsource-invoice-${job.id}`;
  assert.deepEqual(JSON.parse(await app.page.evaluate((name) => sessionStorage.getItem(name), key)), {
    charge: 200000,
    note: 'Sent to Apex',
    details: 'Motherboard; Hinge',
  });
  assert.match(await saveSale(app), /created\.$/);
  assert.equal(await app.page.evaluate((name) => sessionStorage.getItem(name), key), null);
  assert.deepEqual(app.pageErrors, []);
});

test('the figures shown before saving, the stored invoice and its printed sheet agree to the paisa', async (t) => {
  const sales = [
    { settings: {}, price: '999.99', discount: '33.33', qty: '3', roundOff: '0.03' },
    {
      settings: { gst_enabled: 'true', business_gstin: '32ABCDE1234F1Z5' },
      price: '1180',
      discount: '17.5',
      qty: '2',
      gstRate: '18',
      roundOff: '-0.5',
    },
    {
      settings: { gst_enabled: 'true', business_gstin: '32ABCDE1234F1Z5' },
      price: '105',
      discount: '0',
      qty: '7',
      gstRate: '5',
      roundOff: '0',
    },
  ];
  for (const { settings, roundOff, ...row } of sales) {
    const app = await openSaleShop(t, settings);
    await openAddSale(app);
    await fillCustomer(app);
    await fillSaleRow(app, 0, { item: 'Spare part', ...(settings.gst_enabled ? { hsn: '8473' } : {}), ...row });
    await app.page.locator('#direct-sale-round').fill(roundOff);
    const shown = await Promise.all(['taxable', 'gst', 'total'].map((id) => summary(app, id)));
    await saveSale(app);
    const stored = app.sent('create_invoice')[0].reply.ok;
    const money = (minor) =>
      app.page.evaluate(
        (value) => new Intl.NumberFormat('en-IN', { style: 'currency', currency: 'INR' }).format(value / 100),
        minor,
      );
    assert.deepEqual(
      shown,
      [
        await money(stored.subtotalMinor - stored.discountMinor),
        await money(stored.taxMinor),
        await money(stored.totalMinor),
      ],
      JSON.stringify(row),
    );
    // The printed sheet carries the same taxable value, tax and amount payable; a bill without GST no tax.
    const sheet = await app.page.locator('.invoice-modal .invoice-document').textContent();
    const printed = settings.gst_enabled ? shown : [shown[0], shown[2]];
    for (const figure of printed)
      assert.ok(sheet.includes(figure), `the sheet shows ${figure}: ${JSON.stringify(row)}`);
    if (!settings.gst_enabled) assert.doesNotMatch(sheet, /GST|Tax/, JSON.stringify(row));
  }
});
