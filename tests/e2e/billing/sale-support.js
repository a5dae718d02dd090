// What the billing browser tests share: a shop with stock, jobs made through the real command, the sale
// screen's rows, and saving.

import assert from 'node:assert/strict';
import { noticeAfter, openShop, settle } from '../shop.js';

export const gstSettings = { gst_enabled: 'true', business_gstin: '32ABCDE1234F1Z5' };

export async function openSaleShop(t, settings = gstSettings) {
  return openShop(t, { settings, screens: ['tests/e2e/billing/sale-fixture.js'] });
}

export async function ok(app, cmd, args) {
  const reply = await app.call(cmd, args);
  assert.equal(reply.error, undefined, `${cmd}: ${reply.error}`);
  return reply.ok;
}

export function seedPurchase(app, fields) {
  return ok(app, 'create_purchase', {
    request: {
      vendorName: 'Metro Traders',
      vendorGstin: '29AAACM1234F1Z5',
      purchaseInvoiceNumber: 'MT-100',
      itemDescription: 'Battery',
      hsnCode: '8507',
      serialNumber: '',
      purchaseDate: '2024-05-01',
      quantity: 1,
      gstType: 'intra',
      gstRateBasisPoints: 1800,
      totalMinor: 11800,
      ...fields,
    },
  });
}

export async function seedJob(app, fields = {}) {
  const created = await ok(app, 'create_job', {
    request: {
      customerName: 'Meera Nair',
      phone: '9847012345',
      deviceType: 'Laptop',
      brand: 'Dell',
      issueDescription: 'No power',
      priority: 'normal',
      ...fields,
    },
  });
  return ok(app, 'get_job_detail', { jobId: created.id });
}

// The Create billing document dialog of Meera's job (seedJob's), found on the Invoices page once its list has
// loaded.
export async function openNewDocument(app) {
  await app.page.locator('[data-page="billing"]').first().click();
  await app.page.waitForSelector('#invoice-list .invoice-row, #invoice-list .empty:not(:has-text("Loading"))');
  await settle(app.page);
  await app.page.locator('#billing-job-search').fill('Meera');
  await app.page.locator('#billing-job-search').press('Enter');
  await app.page.locator('.billing-job-option').click();
  const form = app.page.locator('#invoice-form');
  await form.waitFor();
  await settle(app.page);
  return form;
}

export async function openAddSale(app) {
  await app.page.locator('[data-page="add-sale"]').first().click();
  await app.page.waitForSelector('#direct-sale-rows .direct-sale-row');
  await settle(app.page);
}

export const saleRow = (app, index) => app.page.locator('#direct-sale-rows > .direct-sale-row').nth(index);

// Fills a sale row: the item first, left at once (its change binds the row), then fields by kind, then
// serials chosen from the picker.
export async function fillSaleRow(app, index, { item, serials = [], ...fields }) {
  const row = saleRow(app, index);
  if (item !== undefined) {
    const input = row.locator('[data-sale="item"]');
    await input.fill(item);
    await input.evaluate((field) => field.blur());
  }
  for (const [kind, value] of Object.entries(fields)) await row.locator(`[data-sale="${kind}"]`).fill(String(value));
  for (const serial of serials) {
    await row.getByLabel('Available serial number').selectOption(serial);
    await row.getByRole('button', { name: '+ Add' }).click();
  }
}

export async function fillCustomer(app, name = 'Anil Das', phone = '9895011111') {
  await app.page.locator('#direct-sale-form [name="customerName"]').fill(name);
  await app.page.locator('#direct-sale-form [name="phone"]').fill(phone);
}

// The notice that Save puts up, caught as it appears: on a busy machine an earlier notice's timer can take it
// down before a later read.
export async function saveSale(app) {
  const [, text] = await noticeAfter(app, () => app.page.locator('#direct-sale-form button[type="submit"]').click());
  await settle(app.page);
  return text;
}

export const rowValue = (app, index, kind) => saleRow(app, index).locator(`[data-sale="${kind}"]`).inputValue();
export const summary = (app, id) => app.page.locator(`#direct-sale-${id}`).textContent();
export const closeDialogs = (app) =>
  app.page.evaluate(() => document.querySelectorAll('.modal-backdrop').forEach((backdrop) => backdrop.remove()));
export const serialChoices = (app, index) =>
  saleRow(app, index).locator('optgroup[label="Available serial numbers"] option').allTextContents();

// Opens the invoice from the Invoices page and then Edit Invoice.
export async function editFromInvoices(app, invoice) {
  await closeDialogs(app);
  await app.page.locator('[data-page="billing"]').first().click();
  await app.page.locator('.invoice-row', { hasText: invoice.invoiceNumber }).click();
  await app.page.waitForSelector('.invoice-modal #invoice-edit');
  await app.page.click('.invoice-modal #invoice-edit');
  await app.page.waitForSelector('.direct-sale-heading:text-matches("^Edit invoice ")');
  await app.page.waitForSelector('#direct-sale-rows .direct-sale-row');
  await settle(app.page);
}

// The GST amount and rate each item row of the A4 sheet prints.
export async function printedGst(app) {
  await app.page.selectOption('#invoice-model-layout', 'a4-portrait');
  return app.page.$$eval('.sales-print-table tbody tr', (lines) =>
    lines.map((line) => {
      const cell = line.cells[8];
      return [cell.firstChild.textContent.trim(), cell.querySelector('.sales-print-gst-rate').textContent.trim()];
    }),
  );
}

// A direct sale's placeholder job and its invoice, made through the commands; `request` gives the invoice's
// type, lines and figures.
export async function directInvoice(app, request) {
  const job = await ok(app, 'create_job', {
    request: {
      customerName: 'Anil Das',
      phone: '9895011111',
      deviceType: 'Direct Sale',
      issueDescription: 'Direct sales invoice',
      priority: 'normal',
    },
  });
  return ok(app, 'create_invoice', {
    request: { jobId: job.id, discountMinor: 0, roundOffMinor: 0, paymentStatus: 'unpaid', ...request },
  });
}

// A row as the sale screen stores it, of one unit at its GST-inclusive total.
export function saleRowOf(item, hsn, totalMinor, gstMinor, extra = {}) {
  return {
    item,
    serial: '',
    hsn,
    qty: 1,
    priceMinor: totalMinor,
    discountMinor: 0,
    rateMinor: totalMinor - gstMinor,
    gstMinor,
    totalMinor,
    ...extra,
  };
}
