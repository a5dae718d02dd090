import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { formatMoney } from '../../../frontend/domain/money.js';
import { paths } from '../harness.js';
import { noticeAfter } from '../shop.js';
import { createInvoice, openBillingShop, openInvoice, pdfFacts, sevenRows } from './support.js';

const texts = (app, selector) =>
  app.page.$$eval(selector, (elements) => elements.map((element) => element.textContent.trim()));

const money = (text) => Math.round(Number(text.replace(/[^0-9.-]/g, '')) * 100);

// The boxes of elements relative to the sheet, in millimetres to a hundredth.
const boxes = (app, selectors) =>
  app.page.evaluate((list) => {
    const sheet = document.querySelector('.invoice-document > .invoice-sheet').getBoundingClientRect();
    const mm = (px) => Math.round((px * 25.4 * 100) / 96) / 100;
    return list.map((selector) => {
      const box = document.querySelector(selector).getBoundingClientRect();
      return [mm(box.left - sheet.left), mm(box.top - sheet.top), mm(box.width), mm(box.height)];
    });
  }, selectors);

async function printedPdf(app, name) {
  await mkdir(paths.artifacts, { recursive: true });
  const file = path.join(paths.artifacts, `${name}.pdf`);
  await app.page.pdf({ path: file, preferCSSPageSize: true });
  return pdfFacts(file);
}

test('seven rows: five on A5 and seven on A4, each totals block equal to the record, printed on its own paper', async (t) => {
  const app = await openBillingShop(t, { settings: { default_invoice_layout: 'a5-portrait' } });
  const { rows, ...request } = sevenRows();
  const invoice = await createInvoice(app, request);
  await openInvoice(app, invoice);

  // A5 first, for every value but exactly "a4".
  assert.equal(await app.page.inputValue('#invoice-model-layout'), 'a5-landscape');
  assert.deepEqual(await texts(app, '.invoice-modal h2'), ['GST TAX INVOICE']);
  assert.equal(await app.page.locator('.saved-item-table .invoice-table-row').count(), 5);
  assert.deepEqual(
    await texts(app, '.saved-item-table .invoice-table-row td:nth-child(2)'),
    rows.slice(0, 5).map((row) => row.item),
  );
  const a5 = Object.fromEntries(
    await app.page.$$eval('.saved-invoice-model .saved-field', (fields) =>
      fields.map((field) => [field.classList[1], field.textContent]),
    ),
  );
  assert.equal(a5['saved-invoice-total'], formatMoney(invoice.subtotalMinor - invoice.discountMinor));
  assert.equal(a5['saved-invoice-tax_total'], formatMoney(invoice.taxMinor));
  assert.equal(a5['saved-invoice-amount_payable'], formatMoney(invoice.totalMinor));
  assert.equal(a5['saved-invoice-number'], invoice.invoiceNumber);
  const [cgst, sgst] = /CGST: (.+) · SGST: (.+)/.exec(a5['saved-invoice-tax_split']).slice(1).map(money);
  assert.equal(cgst + sgst, invoice.taxMinor, 'CGST and SGST make the stored tax');
  assert.ok(cgst - sgst === 0 || cgst - sgst === 1);

  // The form's millimetres: the sheet, the item table, the amount payable.
  const measured = await boxes(app, ['.saved-invoice-model', '.saved-item-table', '.saved-invoice-amount_payable']);
  const expected = [
    [0, 0, 210, 148],
    [15, 54, 180, 44],
    [175.585, 122, 18.884, 6.5],
  ];
  assert.ok(
    measured.every((box, index) => box.every((value, side) => Math.abs(value - expected[index][side]) < 0.02)),
    JSON.stringify(measured),
  );
  const rowHeights = await app.page.$$eval('.saved-item-table tr', (rows) =>
    rows.map((row) => Math.round((row.getBoundingClientRect().height * 25.4 * 10) / 96) / 10),
  );
  assert.deepEqual(rowHeights.slice(0, 6), [9, 5.2, 5.2, 5.2, 5.2, 5.2]);
  assert.ok(rowHeights[6] > 8.5, `the fill row takes what the rows leave: ${rowHeights[6]} mm`);
  assert.match(await app.page.textContent('.invoice-modal style'), /size:A5 landscape;margin:0/);
  await app.screenshot('invoice-a5-800x600');
  await app.page.setViewportSize({ width: 1440, height: 900 });
  await app.screenshot('invoice-a5-1440x900');

  // Seven lines do not fit the form's five rows: the dialog says so and neither prints nor shares on A5.
  assert.equal(
    await app.page.textContent('.document-fit-note span'),
    'The A5 Landscape sheet has room for 5 of the 7 items. Print or share on A4 Portrait to include every item.',
  );
  assert.deepEqual(
    await app.page.$$eval('#print, #invoice-whatsapp', (buttons) => buttons.map((button) => button.disabled)),
    [true, true],
  );

  await app.page.selectOption('#invoice-model-layout', 'a4-portrait');
  assert.equal(await app.page.locator('.sales-print-table tbody tr').count(), 7);
  const totals = Object.fromEntries(
    (await texts(app, '.sales-print-total-row')).map((row) => [
      row.replace(/[-₹].*$/, '').trim(),
      money(row.replace(/^\D+/, '')),
    ]),
  );
  assert.deepEqual(totals, {
    Discount: 2000,
    Taxable: invoice.subtotalMinor - invoice.discountMinor,
    GST: invoice.taxMinor,
    'Round Off': invoice.roundOffMinor,
    'Grand Total': invoice.totalMinor,
  });
  // The footer adds the rows' own totals, which with the round-off make the grand total.
  const footer = money(await app.page.textContent('.sales-print-table tfoot td:last-child'));
  assert.equal(
    footer,
    rows.reduce((sum, row) => sum + row.totalMinor, 0),
  );
  assert.equal(footer + invoice.roundOffMinor, invoice.totalMinor);
  const split = /CGST: (.+) · SGST: (.+)/
    .exec(await app.page.textContent('.sales-print-split'))
    .slice(1)
    .map(money);
  assert.equal(split[0] + split[1], invoice.taxMinor);
  assert.match(await app.page.textContent('.sales-print-words'), / Rupees Only$/);
  assert.match(await app.page.textContent('.invoice-modal style'), /size:A4 portrait;margin:0!important/);
  assert.deepEqual((await boxes(app, ['.sales-a4-flow']))[0].slice(0, 3), [0, 0, 210]);
  await app.screenshot('invoice-a4-1440x900');
  // Print: the class is on while the print runs, and off after it.
  await app.page.evaluate(() => {
    window.printed = 0;
    window.print = () => (window.printed += 1);
  });
  await app.page.click('#print');
  await app.page.waitForFunction(() => window.printed === 1);
  assert.equal(await app.page.evaluate(() => document.body.classList.contains('invoice-print-active')), true);
  const a4Pdf = await printedPdf(app, 'invoice-a4-print');
  assert.deepEqual(a4Pdf.size, [210, 297]);
  assert.equal(a4Pdf.pages, 1);
  assert.match(a4Pdf.text, /Part 7/);
  assert.doesNotMatch(a4Pdf.text, /Mark paid|WhatsApp|Invoice list|room for/, 'the sheet alone');
  await app.page.evaluate(() => window.dispatchEvent(new Event('afterprint')));
  assert.equal(await app.page.evaluate(() => document.body.classList.contains('invoice-print-active')), false);
  assert.deepEqual(app.pageErrors, []);
});

const a5Layout = JSON.stringify({
  width: 210,
  height: 148,
  orientation: 'landscape',
  elements: [
    { type: 'text', field: 'invoice.number', x: 10, y: 10, w: 80, h: 8 },
    { type: 'text', field: 'invoice.amount_payable', x: 120, y: 10, w: 60, h: 8 },
    { type: 'table', x: 10, y: 40, w: 190, h: 60 },
  ],
});

test('a valid custom A5 layout draws its sheet with the line of a plain-text invoice; A4 without one the built-in form', async (t) => {
  const app = await openBillingShop(t, {
    settings: { custom_print_invoice_a5: a5Layout, invoice_terms: 'No returns.' },
  });
  const invoice = await createInvoice(app, { description: 'Board repair', subtotalMinor: 250000, discountMinor: 5000 });
  await openInvoice(app, invoice);
  await app.page.waitForSelector('.invoice-modal .custom-print-sheet');
  assert.deepEqual(await texts(app, '.custom-print-table .item-row td:nth-child(2)'), ['Board repair']);
  assert.ok((await texts(app, '.custom-print-text')).includes(formatMoney(invoice.totalMinor)));
  assert.equal(await app.page.locator('.invoice-modal .document-terms-appendix').count(), 1);

  await app.page.selectOption('#invoice-model-layout', 'a4-portrait');
  assert.equal(await app.page.locator('.invoice-modal .sales-a4-flow').count(), 1);
  assert.equal(
    await app.page
      .locator('.invoice-modal :is(.custom-print-sheet, .document-terms-appendix, .print-pricing-appendix)')
      .count(),
    0,
  );
  await app.page.selectOption('#invoice-model-layout', 'a5-landscape');
  assert.equal(await app.page.locator('.invoice-modal .custom-print-sheet').count(), 1);
  assert.deepEqual(app.pageErrors, []);
});

test('marking paid and unpaid reopens the dialog with the invoice read again and refreshes the page behind it', async (t) => {
  const app = await openBillingShop(t);
  const invoice = await createInvoice(app);
  await app.page.evaluate(() => window.billing.navigate('fixture-invoices'));
  await openInvoice(app, invoice);

  // One request however often it is clicked while out.
  const call = app.call.bind(app);
  let release;
  const held = new Promise((resolve) => (release = resolve));
  app.call = async (cmd, args) => {
    if (cmd === 'set_invoice_payment_status') await held;
    return call(cmd, args);
  };
  await app.page.click('#invoice-payment');
  await app.page.waitForFunction(() => document.getElementById('invoice-payment').textContent === 'Saving…');
  const paidNotice = await noticeAfter(app, async () => {
    await app.page.locator('#invoice-payment').click({ force: true });
    release();
  });
  await app.page.waitForSelector('#invoice-payment:text("Mark unpaid")');
  app.call = call;
  assert.deepEqual(
    app.sent('set_invoice_payment_status').map((entry) => entry.args),
    [{ invoiceId: invoice.id, status: 'paid' }],
  );
  assert.equal(await app.page.locator('.invoice-modal').count(), 1);
  assert.deepEqual(paidNotice, ['success', 'Payment status updated.']);
  assert.deepEqual(await texts(app, '#fixture-invoices li'), [`${invoice.invoiceNumber} paid`]);

  await app.page.click('#invoice-payment');
  await app.page.waitForSelector('#invoice-payment:text("Mark paid")');
  assert.deepEqual(await texts(app, '#fixture-invoices li'), [`${invoice.invoiceNumber} unpaid`]);

  // A failure is told, and the dialog stays as it was.
  app.call = async (cmd, args) =>
    cmd === 'set_invoice_payment_status' ? { error: 'Invalid request: Invoice not found' } : call(cmd, args);
  assert.deepEqual(await noticeAfter(app, () => app.page.click('#invoice-payment')), [
    'error',
    'Invalid request: Invoice not found',
  ]);
  assert.deepEqual(await app.page.$eval('#invoice-payment', (button) => [button.disabled, button.textContent]), [
    false,
    'Mark paid',
  ]);

  // Escape closes the dialog through its close button.
  await app.page.keyboard.press('Escape');
  assert.equal(await app.page.locator('.invoice-modal').count(), 0);
  assert.deepEqual(app.pageErrors, []);
});

test('a customer name and items holding markup print as text on both forms', async (t) => {
  const app = await openBillingShop(t);
  const name = '<img src=x onerror="window.ran=1">Rao & Sons';
  const row = {
    item: '<b>Bold</b> battery',
    serial: '<i>SN</i>',
    hsn: '8517',
    qty: 1,
    priceMinor: 11800,
    discountMinor: 0,
    rateMinor: 10000,
    gstMinor: 1800,
    totalMinor: 11800,
  };
  const invoice = await createInvoice(
    app,
    { description: JSON.stringify([row]), subtotalMinor: 10000 },
    { customerName: name },
  );
  await openInvoice(app, invoice);
  for (const paper of ['a5-landscape', 'a4-portrait']) {
    await app.page.selectOption('#invoice-model-layout', paper);
    const sheet = app.page.locator('.invoice-modal .invoice-sheet');
    assert.match(await sheet.textContent(), /<img src=x onerror="window\.ran=1">Rao & Sons/);
    assert.match(await sheet.textContent(), /<b>Bold<\/b> battery/);
    assert.equal(await sheet.locator('img, b, i:not(.saved-line, .saved-vline)').count(), 0, paper);
  }
  assert.equal(await app.page.evaluate(() => window.ran), undefined);
  assert.deepEqual(app.pageErrors, []);
});

test('Edit Invoice hands the invoice to the registered editor', async (t) => {
  const app = await openBillingShop(t);
  const invoice = await createInvoice(app, { documentType: 'proforma' });
  await openInvoice(app, invoice);
  assert.deepEqual(await texts(app, '.invoice-modal h2'), ['PROFORMA INVOICE']);
  assert.equal(await app.page.textContent('.saved-document-title'), 'Proforma Invoice');
  await app.page.click('#invoice-edit');
  assert.deepEqual(await app.page.evaluate(() => window.billing.edits), [invoice.invoiceNumber]);
  assert.equal(await app.page.locator('.invoice-modal').count(), 0);
});
