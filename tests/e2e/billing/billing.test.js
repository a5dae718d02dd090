import assert from 'node:assert/strict';
import { test } from 'node:test';
import { gstSettings, ok, openNewDocument, openSaleShop, seedJob } from './sale-support.js';

const noticeText = (app) => app.page.locator('#notice').textContent();

test('the new-document dialog refuses a discount above the gross amount and bills the job with its serials', async (t) => {
  const app = await openSaleShop(t, {});
  const job = await seedJob(app, { serialNumber: 'DL-77', estimatedCostMinor: 150000 });
  const form = await openNewDocument(app);
  assert.equal(await form.locator('[name="amount"]').inputValue(), '1500.00');
  assert.equal(await form.locator('[name="description"]').inputValue(), 'Service / repair charge — Dell Laptop');
  assert.equal(await form.locator('[name="taxRate"]').isDisabled(), true, 'no GST: the rate is off');

  await form.locator('[name="discount"]').fill('1500.01');
  await form.getByRole('button', { name: 'Create & preview' }).click();
  assert.equal(await noticeText(app), 'Discount cannot exceed the gross amount.');
  assert.equal(app.sent('create_invoice').length, 0);

  await form.locator('[name="discount"]').fill('1500');
  await form.locator('[name="serialNumbers"]').fill('DL-77\nDL-78');
  await form.getByRole('button', { name: 'Create & preview' }).click();
  await app.page.waitForSelector('.invoice-modal');
  const [sent] = app.sent('create_invoice');
  assert.deepEqual(sent.args.request, {
    jobId: job.id,
    documentType: 'invoice',
    description: 'Service / repair charge — Dell Laptop\nSerial numbers: DL-77, DL-78',
    subtotalMinor: 150000,
    discountMinor: 150000,
    taxRateBasisPoints: 0,
    paymentStatus: 'unpaid',
  });
  assert.equal(await app.page.locator('#invoice-form').count(), 0);

  // A job that has an invoice opens it instead of the dialog.
  await app.page.evaluate(() => document.querySelectorAll('.modal-backdrop').forEach((backdrop) => backdrop.remove()));
  await app.page.locator('#billing-job-find').click();
  await app.page.locator('.billing-job-option').click();
  await app.page.waitForSelector('.invoice-modal');
  assert.equal(await app.page.locator('#invoice-form').count(), 0);
  assert.deepEqual(app.pageErrors, []);
});

test("the new-document dialog shows a job's list of items as numbered lines and bills what it shows", async (t) => {
  const app = await openSaleShop(t, {});
  const job = await seedJob(app);
  const items = [
    { item: 'Charging port', serial: 'CP-1', hsn: '85177090', qty: 1, rate: 450, gst: 18 },
    { item: 'Labour', qty: 1, rate: 300, gst: 18 },
  ];
  await ok(app, 'update_job', {
    request: {
      jobId: job.id,
      customerName: job.customerName,
      phone: job.phone,
      deviceType: job.deviceType,
      brand: job.brand,
      issueDescription: job.issueDescription,
      priority: job.priority,
      addToInvoice: JSON.stringify(items),
    },
  });
  const form = await openNewDocument(app);
  const numbered =
    '1. Charging port | Sl No: CP-1 | HSN: 85177090 | Qty: 1 | Rate: 450.00 | GST: 18%\n2. Labour | Qty: 1 | Rate: 300.00 | GST: 18%';
  assert.equal(await form.locator('[name="description"]').inputValue(), numbered);
  for (const [width, height] of [
    [800, 600],
    [1366, 768],
  ]) {
    await app.page.setViewportSize({ width, height });
    await form.locator('[name="description"]').scrollIntoViewIfNeeded();
    await app.screenshot(`new-document-numbered-items-${width}x${height}`);
  }
  await form.locator('[name="serialNumbers"]').fill('');
  await form.getByRole('button', { name: 'Create & preview' }).click();
  await app.page.waitForSelector('.invoice-modal');
  assert.equal(app.sent('create_invoice')[0].args.request.description, numbered);
  assert.deepEqual(app.pageErrors, []);
});

test('the documents list filters by payment status and drops a load that answers late', async (t) => {
  const app = await openSaleShop(t, gstSettings);
  const first = await seedJob(app);
  await ok(app, 'create_invoice', {
    request: {
      jobId: first.id,
      documentType: 'tax_invoice',
      description: 'Repair',
      subtotalMinor: 10000,
      discountMinor: 0,
      taxRateBasisPoints: 1800,
      paymentStatus: 'unpaid',
    },
  });
  // The first list load is answered late, after a second one has drawn the list.
  await app.page.evaluate(() => {
    const forward = window.__orvoHostTransport;
    let held = false;
    window.__orvoHostTransport = async (text, inFlight) => {
      const reply = await forward(text, inFlight);
      if (!held && JSON.parse(text).cmd === 'list_invoices') {
        held = true;
        await new Promise((resolve) => setTimeout(resolve, 1500));
      }
      return reply;
    };
  });
  await app.page.locator('[data-page="billing"]').first().click();
  await app.page.waitForSelector('#invoice-list .empty');
  const second = await seedJob(app, { customerName: 'Joseph', phone: '9847099999' });
  await ok(app, 'create_invoice', {
    request: {
      jobId: second.id,
      documentType: 'tax_invoice',
      description: 'Battery',
      subtotalMinor: 20000,
      discountMinor: 0,
      taxRateBasisPoints: 1800,
      paymentStatus: 'paid',
    },
  });
  await app.page.evaluate(() => window.saleScreen.refresh());
  await app.page.waitForTimeout(1800);
  const customers = () => app.page.locator('#invoice-list .invoice-row td:nth-child(2)').allTextContents();
  assert.equal((await customers()).length, 2, 'the late answer with one document was dropped');

  const cases = [
    ['paid', ['Joseph9847099999']],
    ['unpaid', ['Meera Nair9847012345']],
    ['all', ['Joseph9847099999', 'Meera Nair9847012345']],
  ];
  for (const [status, expected] of cases) {
    await app.page.locator('#invoice-status').selectOption(status);
    assert.deepEqual(await customers(), expected, status);
  }
  assert.equal(app.sent('list_invoices').length, 2, 'filtering loads nothing');
  assert.match(await app.page.locator('#invoice-list .invoice-row').first().textContent(), /tax invoice · /);
  await ok(app, 'set_invoice_payment_status', {
    invoiceId: app.sent('list_invoices')[1].reply.ok[0].id,
    status: 'unpaid',
  });
  await app.page.evaluate(() => window.saleScreen.refresh());
  await app.page.locator('#invoice-status').selectOption('paid');
  await app.page.waitForSelector('#invoice-list .empty');
  assert.equal(await app.page.locator('#invoice-list .empty').textContent(), 'No documents match this status.');
});
