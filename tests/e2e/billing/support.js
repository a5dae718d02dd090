// A GST shop in Kerala with the billing fixture page, and invoices made through the real commands.

import { execFile } from 'node:child_process';
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';
import { paths } from '../harness.js';
import { openShop } from '../shop.js';

const run = promisify(execFile);

export const fixture = 'tests/e2e/billing/fixture.js';

export const gstSettings = { gst_enabled: 'true', business_gstin: '32ABCDE1234F1Z5', business_state: 'Kerala' };

// options.settings are saved after the GST settings; other options go to openShop.
export async function openBillingShop(t, options = {}) {
  const { settings = {}, ...rest } = options;
  const app = await openShop(t, { ...rest, settings: { ...gstSettings, ...settings }, screens: [fixture] });
  await app.page.evaluate(() => window.billing.navigate('fixture-invoices'));
  await app.page.waitForSelector('#fixture-invoices', { state: 'attached' });
  return app;
}

async function ok(app, cmd, args) {
  const reply = await app.call(cmd, args);
  if (reply.error) throw new Error(`${cmd}: ${reply.error}`);
  return reply.ok;
}

// A job for the customer and its invoice; `request` overrides the invoice request's fields.
export async function createInvoice(app, request = {}, customer = {}) {
  const job = await ok(app, 'create_job', {
    request: {
      customerName: 'Anita Rao',
      phone: '9876500000',
      deviceType: 'Mobile',
      issueDescription: 'Screen',
      priority: 'normal',
      ...customer,
    },
  });
  return ok(app, 'create_invoice', {
    request: {
      jobId: job.id,
      documentType: 'tax_invoice',
      description: 'Screen replacement',
      subtotalMinor: 100000,
      discountMinor: 0,
      roundOffMinor: 0,
      taxRateBasisPoints: 1800,
      paymentStatus: 'unpaid',
      ...request,
    },
  });
}

// Seven sale rows at 18 % GST, the second with a discount, and the request fields that bill them.
export function sevenRows() {
  const rows = Array.from({ length: 7 }, (_, index) => {
    const discountMinor = index === 1 ? 1000 : 0;
    const totalMinor = 11800 * (index + 1) - discountMinor * (index + 1);
    const gstMinor = totalMinor - Math.round((totalMinor * 100) / 118);
    return {
      item: `Part ${index + 1}`,
      serial: '',
      hsn: '8517',
      qty: index + 1,
      priceMinor: 11800,
      discountMinor,
      rateMinor: Math.round((totalMinor - gstMinor) / (index + 1)),
      gstMinor,
      totalMinor,
    };
  });
  const taxable = rows.reduce((sum, row) => sum + row.totalMinor - row.gstMinor, 0);
  return { description: JSON.stringify(rows), subtotalMinor: taxable, roundOffMinor: 37, rows };
}

export const openInvoice = (app, invoice) =>
  app.page.evaluate((record) => window.billing.openInvoiceDialog(record), invoice);

// A PDF's page count, page size in whole millimetres and text.
export async function pdfFacts(file) {
  const info = (await run('pdfinfo', [file])).stdout;
  return {
    pages: Number(/^Pages:\s+(\d+)/m.exec(info)[1]),
    size: /^Page size:\s+([\d.]+) x ([\d.]+)/m
      .exec(info)
      .slice(1)
      .map((points) => Math.round((Number(points) * 25.4) / 72)),
    text: (await run('pdftotext', ['-layout', file, '-'])).stdout,
  };
}

// The open dialog's sheet as Print prints it, through Chromium's PDF, kept as test-artifacts/e2e/<name>.pdf.
export async function printedPdf(app, name) {
  await mkdir(paths.artifacts, { recursive: true });
  const file = path.join(paths.artifacts, `${name}.pdf`);
  await app.page.evaluate(() => document.body.classList.add('invoice-print-active'));
  await app.page.pdf({ path: file, preferCSSPageSize: true, printBackground: true });
  await app.page.evaluate(() => document.body.classList.remove('invoice-print-active'));
  return file;
}
