// A tax invoice issued to a customer in Kerala, by a business in Kerala, reprinted and shared after the
// customer's record moved to Chennai, Tamil Nadu with another GSTIN: every sheet still names the customer
// as issued, with the place of supply and the CGST and SGST split of then. An invoice stored before invoices
// kept their customer prints the customer's record as it is.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { sql } from '../jobs/jobs-shop.js';
import { createInvoice, openBillingShop, openInvoice, pdfFacts } from './support.js';
import '../quiet-opener.js';

const phone = '9876500000';
const issuedTo = {
  name: 'Meera Nair',
  phone,
  address: 'Marine Drive, Kochi',
  gstin: '32AAAPN1234K1Z5',
  placeOfSupply: 'Kerala',
};
const movedTo = {
  name: 'Meera N.',
  phone,
  address: 'Anna Salai, Chennai',
  gstin: '33AAAPN1234K1Z9',
  placeOfSupply: 'Tamil Nadu',
};

async function saveCustomer(app, customer) {
  const reply = await app.call('create_customer', { request: customer });
  assert.equal(reply.error, undefined, reply.error);
}

async function freshInvoice(app, invoice) {
  const reply = await app.call('get_job_invoice', { jobId: invoice.jobId });
  assert.equal(reply.error, undefined, reply.error);
  return reply.ok;
}

// The text of the dialog's sheet on a paper, blanks folded.
async function sheetText(app, invoice, paper) {
  await openInvoice(app, invoice);
  await app.page.selectOption('#invoice-model-layout', paper);
  const text = await app.page.$eval('.invoice-modal .invoice-sheet', (sheet) => sheet.textContent);
  return text.replace(/\s+/g, ' ');
}

const closeDialog = (app) => app.page.click(".invoice-modal [aria-label='Close']");

function assertIssuedAsAtFirst(text, paper) {
  for (const expected of [
    issuedTo.name,
    `GSTIN: ${issuedTo.gstin}`,
    'Place of supply: Kerala',
    'CGST: ₹45.00 · SGST: ₹45.00',
  ])
    assert.ok(text.includes(expected), `${paper} shows ${expected}: ${text}`);
  for (const unexpected of [movedTo.name, movedTo.gstin, 'Tamil Nadu', 'Chennai', 'IGST'])
    assert.ok(!text.includes(unexpected), `${paper} does not show ${unexpected}`);
}

test('a reprint and a share after the customer moved state show the invoice as it was issued', async (t) => {
  const app = await openBillingShop(t);
  // The customer's record holds the address, GSTIN and state the invoice is issued to.
  await saveCustomer(app, issuedTo);
  const invoice = await createInvoice(
    app,
    { subtotalMinor: 50000, taxRateBasisPoints: 1800 },
    { customerName: issuedTo.name, phone },
  );
  assert.deepEqual(
    [invoice.customerName, invoice.address, invoice.customerGstin, invoice.placeOfSupply, invoice.taxMinor],
    [issuedTo.name, issuedTo.address, issuedTo.gstin, 'Kerala', 9000],
  );

  await saveCustomer(app, movedTo);
  const reprinted = await freshInvoice(app, invoice);
  assert.deepEqual(
    [reprinted.customerName, reprinted.address, reprinted.customerGstin, reprinted.placeOfSupply],
    [issuedTo.name, issuedTo.address, issuedTo.gstin, 'Kerala'],
  );
  const a5 = await sheetText(app, reprinted, 'a5-landscape');
  assertIssuedAsAtFirst(a5, 'A5');
  await closeDialog(app);
  const a4 = await sheetText(app, reprinted, 'a4-portrait');
  assertIssuedAsAtFirst(a4, 'A4');
  assert.ok(a4.includes(issuedTo.address), 'the A4 form prints the address as issued');

  // The shared PDF holds the same sheet.
  await app.page.click('#invoice-whatsapp');
  await app.page.waitForFunction(() => !document.getElementById('invoice-whatsapp').disabled, null, {
    timeout: 120_000,
  });
  const pdf = await pdfFacts(app.sent('create_whatsapp_pdf')[0].reply.ok);
  const shared = pdf.text.replace(/\s+/g, ' ');
  for (const expected of [issuedTo.name, issuedTo.gstin, 'Place of supply: Kerala', 'CGST', issuedTo.address])
    assert.ok(shared.includes(expected), `the PDF shows ${expected}`);
  for (const unexpected of ['Tamil Nadu', 'Chennai', 'IGST', movedTo.gstin])
    assert.ok(!shared.includes(unexpected), `the PDF does not show ${unexpected}`);
  // The chat goes to the customer's number as it is now.
  assert.match(app.sent('open_whatsapp')[0].args.url, /^https:\/\/wa\.me\/919876500000\?/);
  await closeDialog(app);

  // Stored before invoices kept their customer: it prints the record as it is, at the split of that state.
  await sql(app, 'UPDATE invoices SET customer_name = NULL, customer_address = NULL, customer_place_of_supply = NULL');
  const older = await freshInvoice(app, invoice);
  assert.deepEqual([older.customerName, older.placeOfSupply], [movedTo.name, 'Tamil Nadu']);
  const olderSheet = await sheetText(app, older, 'a4-portrait');
  for (const expected of [movedTo.name, movedTo.address, 'Place of supply: Tamil Nadu', 'IGST: ₹90.00'])
    assert.ok(olderSheet.includes(expected), `the older invoice prints ${expected}`);
  assert.deepEqual(app.pageErrors, []);
});
