// What the Reports page's browser tests share: a GST shop seeded through the real commands with dates fixed
// in March 2024, the page opened from the dock, and its table read as cell texts.

import assert from 'node:assert/strict';
import { ok, sql, tableRows, takeIn } from '../jobs/jobs-shop.js';
import { openShop, pageLoaded, settle } from '../shop.js';
import { gstSettings, newPurchase } from '../stock/stock-support.js';

export const march = { from: '2024-03-01', to: '2024-03-31' };

// Two service jobs (one with notes and an invoice, one outsourced with two outsourced
// records, one paid) and three purchases around the end of March.
export async function seedShop(call, app) {
  const repair = await takeIn(call, { customerName: 'Rao, "Anita"', deviceType: 'Laptop', brand: 'Dell' });
  const phone = await takeIn(call, { customerName: 'Vikram', phone: '9000000002', deviceType: 'Mobile' });
  await ok(call, 'add_service_note', { request: { jobId: repair.id, body: 'Board cleaned' } });
  await ok(call, 'add_service_note', { request: { jobId: repair.id, body: 'Fan replaced' } });
  await ok(call, 'set_job_outsource', { jobId: phone.id, outsourced: true, vendor: 'Chip Lab', costMinor: 2550 });
  await ok(call, 'create_invoice', {
    request: {
      jobId: repair.id,
      documentType: 'tax_invoice',
      description: 'Fan replacement',
      subtotalMinor: 100000,
      discountMinor: 0,
      roundOffMinor: 0,
      taxRateBasisPoints: 1800,
      paymentStatus: 'paid',
    },
  });
  const record = (jobId, agencyName, sentAt, paymentStatus, chargeMinor) =>
    ok(call, 'add_outsource_record', {
      request: {
        jobId,
        agencyName,
        itemDescription: 'Motherboard',
        workDetails: 'Chip-level repair',
        sentAt,
        chargeMinor,
        paymentStatus,
      },
    });
  await record(phone.id, 'Chip Lab', '2024-03-10', 'unpaid', 150000);
  await record(phone.id, 'Screen <b>Works</b>', '2024-03-12', 'paid', 80000);
  for (const [purchaseDate, serialNumber] of [
    ['2024-03-01', 'SN-FIRST'],
    ['2024-03-31', 'SN-LAST'],
    ['2024-04-01', 'SN-APRIL'],
  ])
    await ok(call, 'create_purchase', { request: newPurchase({ purchaseDate, serialNumber }) });
  await sql(app, "UPDATE jobs SET received_at = '2024-03-05 10:00:00'");
  await sql(app, "UPDATE invoices SET issued_at = '2024-03-06 11:00:00'");
  return { repair, phone };
}

// Options as for openShop (env, for a stand-in save window).
export async function openReports(t, options = {}) {
  const app = await openShop(t, { ...options, settings: gstSettings, load: false });
  app.seeded = await seedShop((cmd, args) => app.call(cmd, args), app);
  await app.load();
  await pageLoaded(app.page);
  await app.page.locator('[data-page="reports"]').first().click();
  await app.page.waitForSelector('#report-table table');
  return app;
}

// Opens a tab by its header button and waits for its table.
export async function openTab(app, key) {
  await app.page.click(`[data-report="${key}"]`);
  await app.page.waitForSelector('#report-table table');
  await settle(app.page);
}

// Puts a period into the form and submits it.
export async function applyPeriod(app, form, { from, to }) {
  await app.page.fill(`#${form} [name="from"]`, from);
  await app.page.fill(`#${form} [name="to"]`, to);
  await app.page.click(`#${form} [type="submit"]`);
}

export const reportRows = (app) => tableRows(app.page, '#report-table tbody');
export const reportColumns = (app) =>
  app.page.$$eval('#report-table thead th', (cells) => cells.map((cell) => cell.textContent.trim()));

// Waits until the table's first cell holds `text`.
export const waitForRows = (app, text) =>
  app.page
    .waitForFunction((wanted) => document.querySelector('#report-table tbody td')?.textContent.includes(wanted), text, {
      timeout: 10000,
    })
    .then(() => settle(app.page));

export const commandRows = async (app, cmd, args) => {
  const reply = await app.call(cmd, args);
  assert.equal(reply.error, undefined, reply.error);
  return reply.ok;
};
