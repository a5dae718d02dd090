// Documents made a minute either side of midnight in Kolkata on a month's last and first day: each counts in
// the report, the service report and the CSV of the month its sheet prints, though its stored UTC time
// falls on the day before.

import assert from 'node:assert/strict';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { fakePicker } from '../fake-picker.js';
import { ok, sql, takeIn } from '../jobs/jobs-shop.js';
import { openShop, pageLoaded, settle } from '../shop.js';
import { gstSettings } from '../stock/stock-support.js';
import { applyPeriod, openTab, reportRows } from './reports-shop.js';

// Stored (UTC) and printed (Kolkata) times of each document.
const documents = [
  { utc: '2026-11-30 18:29:00', printed: '30/11/2026', local: '2026-11-30 23:59:00' },
  { utc: '2026-11-30 18:31:00', printed: '01/12/2026', local: '2026-12-01 00:01:00' },
  { utc: '2026-12-31 18:29:00', printed: '31/12/2026', local: '2026-12-31 23:59:00' },
  { utc: '2026-12-31 18:31:00', printed: '01/01/2027', local: '2027-01-01 00:01:00' },
];

async function seed(app) {
  const call = (cmd, args) => app.call(cmd, args);
  const invoices = [];
  for (const [index, moment] of documents.entries()) {
    const job = await takeIn(call, { customerName: `Customer ${index + 1}`, phone: `900000000${index}` });
    const invoice = await ok(call, 'create_invoice', {
      request: {
        jobId: job.id,
        documentType: 'tax_invoice',
        description: 'Screen replacement',
        subtotalMinor: 10000,
        discountMinor: 0,
        roundOffMinor: 0,
        taxRateBasisPoints: 1800,
        paymentStatus: 'paid',
      },
    });
    await sql(app, `UPDATE jobs SET received_at = '${moment.utc}' WHERE id = ${job.id}`);
    await sql(app, `UPDATE invoices SET issued_at = '${moment.utc}' WHERE id = ${invoice.id}`);
    invoices.push({ ...invoice, issuedAt: moment.utc });
  }
  return invoices;
}

// Chooses a month in the sales view and waits for its `count` rows.
async function chooseMonth(page, month, count) {
  await page.fill('#gst-month', month);
  await page.dispatchEvent('#gst-month', 'change');
  await page.waitForFunction((rows) => document.querySelectorAll('#report-table tbody tr').length === rows, count);
  await settle(page);
}

test('a document made just after midnight counts in the month it prints, on every report and CSV', async (t) => {
  const picker = await fakePicker(t);
  const folder = await mkdtemp(path.join(tmpdir(), 'orvo-csv-'));
  t.after(() => rm(folder, { recursive: true, force: true }));
  const app = await openShop(t, {
    env: picker.env,
    settings: gstSettings,
    load: false,
    screens: ['tests/e2e/billing/fixture.js'],
  });
  const invoices = await seed(app);
  await app.load();
  await pageLoaded(app.page);
  const { page } = app;

  // The sheet of each invoice prints its Kolkata date.
  for (const [index, invoice] of invoices.entries()) {
    await page.evaluate((record) => window.billing.openInvoiceDialog(record), invoice);
    await page.waitForSelector('.invoice-modal .saved-invoice-date');
    assert.equal(await page.textContent('.invoice-modal .saved-invoice-date'), documents[index].printed);
    await page.click(".invoice-modal [aria-label='Close']");
  }

  await page.locator('[data-page="reports"]').first().click();
  await page.waitForSelector('#report-table table');
  await openTab(app, 'gst');
  const months = [
    ['2026-11', [0]],
    ['2026-12', [2, 1]],
    ['2027-01', [3]],
  ];
  for (const [month, expected] of months) {
    await chooseMonth(page, month, expected.length);
    const rows = await reportRows(app);
    assert.deepEqual(
      rows.map((row) => [row[0], row[1]]),
      expected.map((index) => [invoices[index].invoiceNumber, documents[index].printed]),
      month,
    );
  }

  // December's CSV: the two December invoices, dated as they print.
  await chooseMonth(page, '2026-12', 2);
  const file = path.join(folder, 'december.csv');
  await picker.answer(file);
  await page.click('#export-report');
  await page.waitForSelector('#notice .notice.success');
  const lines = (await readFile(file, 'utf8')).split('\r\n').slice(1);
  assert.deepEqual(
    lines.map((line) => line.split(',').slice(0, 2).join(',')),
    [2, 1].map((index) => `"${invoices[index].invoiceNumber}","${documents[index].local}"`),
  );

  // The service report of December: the jobs received then, by their local day.
  await openTab(app, 'service');
  await applyPeriod(app, 'service-report-filter', { from: '2026-12-01', to: '2026-12-31' });
  await page.waitForFunction(() => document.querySelectorAll('#report-table tbody tr').length === 2);
  const jobs = await reportRows(app);
  assert.deepEqual(
    jobs.map((row) => row[0].split('\n')[1]),
    [documents[2].printed, documents[1].printed],
  );
  assert.deepEqual(app.pageErrors, []);
});
