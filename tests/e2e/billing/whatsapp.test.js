import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import path from 'node:path';
import { test } from 'node:test';
import { promisify } from 'node:util';
import { formatMoney } from '../../../frontend/domain/money.js';
import { amountInWords } from '../../../frontend/screens/billing/invoice/amount-in-words.js';
import { createInvoice, openBillingShop, openInvoice, pdfFacts, sevenRows } from './support.js';
import '../quiet-opener.js';

const run = promisify(execFile);

async function shared(app) {
  await app.page.click('#invoice-whatsapp');
  // The button is given back once the PDF is written and the chat opened; on a busy machine that takes a while.
  await app.page.waitForFunction(() => !document.getElementById('invoice-whatsapp').disabled, null, {
    timeout: 120_000,
  });
  assert.equal(
    await app.page.textContent('#notice .notice'),
    'PDF created. The exact Orvo PDFs folder is open for attachment.',
  );
  const [made] = app.sent('create_whatsapp_pdf');
  return { made, pdf: made.reply.ok, ...(await pdfFacts(made.reply.ok)) };
}

test('an A5 invoice shares as one A5 landscape page holding its number, total and words', async (t) => {
  const app = await openBillingShop(t);
  // Five lines, as many as the A5 form holds.
  const five = sevenRows().rows.slice(0, 5);
  const invoice = await createInvoice(app, {
    description: JSON.stringify(five),
    subtotalMinor: five.reduce((sum, row) => sum + row.totalMinor - row.gstMinor, 0),
  });
  await openInvoice(app, invoice);
  const pdf = await shared(app);
  assert.equal(pdf.made.args.filename, `${invoice.invoiceNumber}-Invoice`);
  assert.deepEqual([pdf.pages, ...pdf.size], [1, 210, 148]);
  assert.match(pdf.text, new RegExp(invoice.invoiceNumber));
  assert.ok(pdf.text.includes(formatMoney(invoice.totalMinor)));
  assert.ok(pdf.text.includes(amountInWords(invoice.totalMinor)));
  assert.doesNotMatch(pdf.text, /Mark paid|Edit Invoice/);
  const url = app.sent('open_whatsapp')[0].args.url;
  const message = `Hello Anita Rao,\n\nPlease find invoice ${invoice.invoiceNumber}.\nAmount: ${formatMoney(invoice.totalMinor)}\n\nThank you.`;
  assert.equal(url, `https://wa.me/919876500000?text=${encodeURIComponent(message)}`);
  await run('pdftoppm', [
    '-png',
    '-r',
    '60',
    pdf.pdf,
    path.join(process.cwd(), 'test-artifacts', 'e2e', 'invoice-whatsapp-a5'),
  ]);
});

// An A4 layout without a terms element: its terms and its discount details print on pages of their own.
const a4Layout = JSON.stringify({
  width: 210,
  height: 297,
  orientation: 'portrait',
  elements: [
    { type: 'text', field: 'invoice.number', x: 15, y: 15, w: 80, h: 8 },
    { type: 'text', field: 'invoice.amount_payable', x: 120, y: 15, w: 60, h: 8 },
    { type: 'table', x: 15, y: 40, w: 180, h: 120 },
  ],
});

test('an A4 invoice under a custom layout shares its sheet with its terms and discount pages', async (t) => {
  const app = await openBillingShop(t, {
    settings: {
      default_invoice_layout: 'a4',
      custom_print_invoice_a4: a4Layout,
      gst_invoice_terms: 'Goods once sold are not taken back.',
    },
  });
  const { rows, ...request } = sevenRows();
  void rows;
  const invoice = await createInvoice(app, request);
  await openInvoice(app, invoice);
  assert.equal(await app.page.inputValue('#invoice-model-layout'), 'a4-portrait');
  const pdf = await shared(app);
  assert.deepEqual([pdf.pages, ...pdf.size], [3, 210, 297]);
  assert.match(pdf.text, /Terms & Conditions/);
  assert.match(pdf.text, /Discount details/);
  assert.match(pdf.text, new RegExp(invoice.invoiceNumber));
  await run('pdftoppm', [
    '-png',
    '-r',
    '40',
    pdf.pdf,
    path.join(process.cwd(), 'test-artifacts', 'e2e', 'invoice-whatsapp-a4'),
  ]);
});
