import assert from 'node:assert/strict';
import { test } from 'node:test';
import { holdReplies } from '../jobs/jobs-shop.js';
import { settle, textOf } from '../shop.js';
import {
  applyPeriod,
  commandRows,
  march,
  openReports,
  openTab,
  reportColumns,
  reportRows,
  waitForRows,
} from './reports-shop.js';

test('every tab draws the figures its report command returns', async (t) => {
  const app = await openReports(t);
  const { page } = app;

  // Customers, ordered by name without regard to case.
  const customers = await commandRows(app, 'customer_report');
  assert.deepEqual(await reportColumns(app), ['Customer', 'Phone', 'Visits', 'Last visit', 'Paid spend']);
  assert.deepEqual(await reportRows(app), [
    ['Rao, "Anita"', '9876500000', '1', '05/03/2024', '₹1,180.00'],
    ['Vikram', '9000000002', '1', '05/03/2024', '₹0.00'],
  ]);
  assert.equal(customers[0].totalSpentMinor, 118000);

  // Service: newest first, the source's underscore as a blank, notes left out of the table.
  await openTab(app, 'service');
  await applyPeriod(app, 'service-report-filter', march);
  await waitForRows(app, 'JOB-');
  assert.deepEqual(await reportRows(app), [
    [
      'JOB-00002\n05/03/2024',
      'Vikram\n9000000002 · Mobile',
      'Received',
      'Unassigned\noutsourced',
      '₹0.00\nnot invoiced',
      'Edit source',
    ],
    [
      'JOB-00001\n05/03/2024',
      'Rao, "Anita"\n9876500000 · Dell Laptop',
      'Received',
      'Unassigned\nin house',
      '₹1,180.00\npaid',
      'Set source',
    ],
  ]);
  assert.deepEqual(app.sent('service_report').at(-1).args, { ...march, outsourcedOnly: false });

  // Outsourced work: tickets, agencies (all time, markup shown as text) and payments.
  await openTab(app, 'outsource');
  await applyPeriod(app, 'outsource-dates', march);
  await waitForRows(app, 'JOB-');
  assert.deepEqual(await reportRows(app), [
    [
      'JOB-00002\nVikram',
      'Screen <b>Works</b>',
      'Motherboard\nChip-level repair',
      '12/03/2024\nNot returned',
      '₹800.00',
      'Paid Mark unpaid',
    ],
    [
      'JOB-00002\nVikram',
      'Chip Lab',
      'Motherboard\nChip-level repair',
      '10/03/2024\nNot returned',
      '₹1,500.00',
      'Unpaid Mark paid',
    ],
  ]);
  await page.click('[data-out-view="agencies"]');
  assert.deepEqual(await reportRows(app), [
    ['Chip Lab', '1', '₹1,500.00', '₹0.00', '₹1,500.00', '10/03/2024'],
    ['Screen <b>Works</b>', '1', '₹800.00', '₹800.00', '₹0.00', '12/03/2024'],
  ]);
  assert.equal(await page.locator('#report-table b').count(), 0);
  assert.equal(await textOf(page, '[data-out-view].active'), 'Agencies');
  await page.click('[data-out-view="payments"]');
  assert.deepEqual(
    (await reportRows(app)).map((row) => row[0]),
    ['JOB-00002\nVikram'],
  );
  // A period without paid records: the payments view is empty, the agencies view unchanged.
  await applyPeriod(app, 'outsource-dates', { from: '2024-03-01', to: '2024-03-11' });
  await waitForRows(app, 'No matching outsourced records.');
  await page.click('[data-out-view="agencies"]');
  assert.equal((await reportRows(app)).length, 2);

  // Sales: the month choice loads the whole month.
  await openTab(app, 'gst');
  await page.waitForSelector('#gst-register-tabs [data-gst-register="sales"].active');
  await page.fill('#gst-month', '2024-03');
  await page.dispatchEvent('#gst-month', 'change');
  await waitForRows(app, 'INV-');
  assert.deepEqual(app.sent('gst_report').at(-1).args, march);
  const [invoice] = await commandRows(app, 'gst_report', march);
  assert.deepEqual(await reportRows(app), [
    [invoice.invoiceNumber, '06/03/2024', 'Rao, "Anita"', '₹1,000.00', '₹180.00', '₹1,180.00', 'Paid'],
  ]);

  // Purchases: the To date is listed, the day after is not.
  await page.click('[data-gst-register="purchase"]');
  await page.waitForSelector('#purchase-report-filter');
  await applyPeriod(app, 'purchase-report-filter', march);
  await settle(page);
  const serials = (await reportRows(app)).map((row) => row[2].split('\n')[1].split(' · ')[1]).sort();
  assert.deepEqual(serials, ['SN-FIRST', 'SN-LAST']);
  assert.equal(await textOf(page, '#gst-register-tabs .active'), 'Purchase Report');
  assert.deepEqual(app.pageErrors, []);
});

test('late replies: a tab left before its reply, and an earlier Apply answered last, draw nothing', async (t) => {
  const app = await openReports(t);
  const { page } = app;
  const held = await holdReplies(page, 'service_report');

  await page.click('[data-report="service"]');
  await page.waitForFunction(() => window.heldReplies.length === 1);
  await openTab(app, 'customers');
  await held.release();
  await settle(page);
  assert.equal((await reportColumns(app))[0], 'Customer');
  assert.equal(await page.locator('[data-source-job]').count(), 0);

  // Two Applies: the first (March, two jobs) answers after the second (April, none).
  await page.click('[data-report="service"]');
  await page.waitForFunction(() => window.heldReplies.length === 1);
  await held.release();
  await applyPeriod(app, 'service-report-filter', march);
  await applyPeriod(app, 'service-report-filter', { from: '2024-04-01', to: '2024-04-30' });
  await page.waitForFunction(() => window.heldReplies.length === 2);
  await held.release(1);
  await waitForRows(app, 'No matching service jobs.');
  await held.release(0);
  await settle(page);
  assert.deepEqual(await reportRows(app), [['No matching service jobs.']]);
  assert.deepEqual(app.pageErrors, []);
});

test('Mark paid: sends the change, ignores clicks while saving, then shows the record reloaded', async (t) => {
  const app = await openReports(t);
  const { page } = app;
  await openTab(app, 'outsource');
  await applyPeriod(app, 'outsource-dates', march);
  await waitForRows(app, 'JOB-');
  const held = await holdReplies(page, 'set_outsource_payment');
  const markPaid = page.locator('[data-out-pay]', { hasText: 'Mark paid' });
  const id = Number(await markPaid.getAttribute('data-out-pay'));

  await markPaid.click();
  await page.waitForFunction(() => window.heldReplies.length === 1);
  const saving = page.locator(`[data-out-pay="${id}"]`);
  assert.equal(await saving.textContent(), 'Saving…');
  assert.ok(await saving.isDisabled());
  await saving.dispatchEvent('click');
  await settle(page);
  assert.equal(app.sent('set_outsource_payment').length, 1);
  await held.release();
  await page.waitForFunction(
    (recordId) => document.querySelector(`[data-out-pay="${recordId}"]`)?.textContent === 'Mark unpaid',
    id,
  );
  assert.deepEqual(app.sent('set_outsource_payment')[0].args, { id, status: 'paid' });
  assert.equal(await page.locator(`[data-out-pay="${id}"]`).isDisabled(), false);

  // A refused change: its error as a notice, the button back as it was, the table unchanged.
  await page.evaluate(() => {
    const send = window.__orvoHostTransport;
    window.__orvoHostTransport = (request, inFlight) =>
      JSON.parse(request).cmd === 'set_outsource_payment'
        ? Promise.resolve(JSON.stringify({ error: 'Invalid request: Invalid payment status' }))
        : send(request, inFlight);
  });
  const before = await reportRows(app);
  await page.click(`[data-out-pay="${id}"]`);
  await page.waitForSelector('#notice .notice.error');
  assert.equal(await textOf(page, '#notice'), 'Invalid request: Invalid payment status');
  assert.equal(await page.locator(`[data-out-pay="${id}"]`).textContent(), 'Mark unpaid');
  assert.deepEqual(await reportRows(app), before);
});

test('a report that fails to load leaves its loading text and no table', async (t) => {
  const app = await openReports(t);
  const { page } = app;
  const call = app.call;
  for (const [key, cmd] of [
    ['customers', 'customer_report'],
    ['service', 'service_report'],
    ['gst', 'gst_report'],
  ]) {
    const before = app.sent(cmd).length;
    app.call = async (name, args) => (name === cmd ? { error: 'Database error: disk I/O error' } : call(name, args));
    await page.click(`[data-report="${key}"]`);
    for (let waited = 0; !app.sent(cmd)[before]?.reply; waited += 20) {
      assert.ok(waited < 10000, `the page asked for ${cmd}`);
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
    await settle(page);
    assert.equal(await textOf(page, '#report-table'), 'Loading report…', key);
  }
  app.call = call;
  assert.deepEqual(app.pageErrors, []);
});
