// A tax invoice issued to a customer in Kerala, by a business in Kerala, reprinted and shared after the
// customer's record moved to Chennai, Tamil Nadu with another GSTIN: every sheet still names the customer
// as issued, with the place of supply and the CGST and SGST split of then. The invoices of a shop made before
// invoices kept their customer take the customer's record as it stands when this program first opens the
// shop, and keep it from then on.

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

// A sheet's text shows the customer as issued (`expected`) and nothing of the record it moved to.
function assertShows(text, expected, unexpected, label) {
  for (const part of expected) assert.ok(text.includes(part), `${label} shows ${part}: ${text}`);
  for (const part of unexpected) assert.ok(!text.includes(part), `${label} does not show ${part}: ${text}`);
}

function assertIssuedAsAtFirst(text, paper) {
  assertShows(
    text,
    [issuedTo.name, `GSTIN: ${issuedTo.gstin}`, 'Place of supply: Kerala', 'CGST: ₹45.00 · SGST: ₹45.00'],
    [movedTo.name, movedTo.gstin, 'Tamil Nadu', 'Chennai', 'IGST'],
    paper,
  );
}

// Shares the open dialog's sheet and answers the text of the PDF, blanks folded.
async function sharedText(app) {
  const shares = app.sent('create_whatsapp_pdf').length;
  await app.page.click('#invoice-whatsapp');
  // The button is given back once the PDF is written and the chat opened; on a busy machine that takes a while.
  await app.page.waitForFunction(() => !document.getElementById('invoice-whatsapp').disabled, null, {
    timeout: 120_000,
  });
  const pdf = await pdfFacts(app.sent('create_whatsapp_pdf')[shares].reply.ok);
  return pdf.text.replace(/\s+/g, ' ');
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
  assertShows(
    await sharedText(app),
    [issuedTo.name, issuedTo.gstin, 'Place of supply: Kerala', 'CGST', issuedTo.address],
    ['Tamil Nadu', 'Chennai', 'IGST', movedTo.gstin],
    'the PDF',
  );
  // The chat goes to the customer's number as it is now.
  assert.match(app.sent('open_whatsapp')[0].args.url, /^https:\/\/wa\.me\/919876500000\?/);
  await closeDialog(app);

  // Stored without its customer, as before invoices kept theirs: it takes the record as it is at the next
  // opening, at the split of that state.
  await sql(app, 'UPDATE invoices SET customer_name = NULL, customer_address = NULL, customer_place_of_supply = NULL');
  const older = await freshInvoice(app, invoice);
  assert.deepEqual([older.customerName, older.placeOfSupply], [movedTo.name, 'Tamil Nadu']);
  const olderSheet = await sheetText(app, older, 'a4-portrait');
  for (const expected of [movedTo.name, movedTo.address, 'Place of supply: Tamil Nadu', 'IGST: ₹90.00'])
    assert.ok(olderSheet.includes(expected), `the older invoice prints ${expected}`);
  assert.deepEqual(app.pageErrors, []);
});

// Two customers, in the business's state and in another, the invoice of each, and then each moves to the
// other's state under another name, address and GSTIN.
const upgradeCustomers = [
  { record: { ...issuedTo, phone: '9876500001' }, split: 'CGST: ₹45.00 · SGST: ₹45.00', tax: 'CGST' },
  {
    record: {
      name: 'Ravi Kumar',
      phone: '9876500002',
      address: 'Anna Salai, Chennai',
      gstin: '33AAAPK5678L1Z2',
      placeOfSupply: 'Tamil Nadu',
    },
    split: 'IGST: ₹90.00',
    tax: 'IGST',
  },
];

test('the invoices of a shop made before invoices kept their customer print it as it stood at the upgrade', async (t) => {
  const app = await openBillingShop(t);
  const invoices = [];
  for (const { record: customer } of upgradeCustomers) {
    await saveCustomer(app, customer);
    invoices.push(
      await createInvoice(
        app,
        { subtotalMinor: 50000, taxRateBasisPoints: 1800 },
        { customerName: customer.name, phone: customer.phone },
      ),
    );
  }
  // The shop as the release before kept it: invoices without the customer they were issued to.
  await sql(
    app,
    'DROP INDEX idx_invoices_without_customer; ALTER TABLE invoices DROP COLUMN customer_name; ' +
      'ALTER TABLE invoices DROP COLUMN customer_address; ALTER TABLE invoices DROP COLUMN customer_place_of_supply;',
  );
  // Opened by this program, then each customer moves to the other's state.
  const upgraded = await Promise.all(invoices.map((invoice) => freshInvoice(app, invoice)));
  const [first, second] = upgradeCustomers.map(({ record }) => record);
  await saveCustomer(app, { ...second, phone: first.phone, name: 'Meera N.' });
  await saveCustomer(app, { ...first, phone: second.phone, name: 'Ravi K.' });

  for (const [index, { record: customer, split, tax }] of upgradeCustomers.entries()) {
    const { record: other, split: otherSplit, tax: otherTax } = upgradeCustomers[1 - index];
    const reprinted = await freshInvoice(app, invoices[index]);
    assert.deepEqual(reprinted, upgraded[index], 'the record as at the upgrade');
    assert.deepEqual(
      [reprinted.customerName, reprinted.address, reprinted.customerGstin, reprinted.placeOfSupply],
      [customer.name, customer.address, customer.gstin, customer.placeOfSupply],
    );
    const expected = [customer.name, `GSTIN: ${customer.gstin}`, `Place of supply: ${customer.placeOfSupply}`];
    const unexpected = ['Meera N.', 'Ravi K.', other.gstin, `Place of supply: ${other.placeOfSupply}`, otherSplit];
    for (const paper of ['a5-landscape', 'a4-portrait']) {
      const text = await sheetText(app, reprinted, paper);
      assertShows(text, [...expected, split], unexpected, `${customer.name} on ${paper}`);
      if (paper === 'a4-portrait') {
        assertShows(text, [customer.address], [other.address], `${customer.name} on A4`);
        assertShows(
          await sharedText(app),
          [customer.name, customer.gstin, customer.address, `Place of supply: ${customer.placeOfSupply}`, tax],
          [other.gstin, other.address, otherTax],
          `${customer.name}'s PDF`,
        );
      }
      await closeDialog(app);
    }
  }
  assert.deepEqual(app.pageErrors, []);
});
