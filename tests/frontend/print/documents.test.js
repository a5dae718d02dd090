import '../support/india-time.js';
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { imageSource } from '../../../frontend/domain/image-source.js';
import { invoiceItems } from '../../../frontend/domain/invoice-items.js';
import {
  businessFields,
  defaultInvoiceLayout,
  defaultInvoiceLayoutJson,
  defaultJobCardLayout,
  defaultJobCardLayoutJson,
  discountDetailsAppendix,
  isCompactA5,
  parseLayout,
  previewLayout,
  renderInvoiceLayout,
  renderJobCardLayout,
  termsAppendix,
} from '../../../frontend/print/index.js';
import { invoiceFields, jobCardFields } from '../../../frontend/print/document-fields.js';
import { markupShape, markupText } from './markup-shape.js';

const png = 'data:image/png;base64,iVBORw0KGgo=';

// One text element per field, so a rendering shows every field's value in order.
const fieldsDocument = (fields, sheet = {}) =>
  JSON.stringify({
    width: 210,
    height: 297,
    ...sheet,
    elements: fields.map((field, index) => ({ type: 'text', field, x: 0, y: index * 6, w: 200, h: 6 })),
  });

const invoice = {
  invoiceNumber: 'INV-00012',
  documentType: 'tax_invoice',
  customerName: 'Anita Rao',
  phone: '9876500000',
  address: null,
  customerGstin: null,
  placeOfSupply: 'Kerala',
  description: '[]',
  subtotalMinor: 10000,
  discountMinor: 0,
  taxMinor: 1800,
  totalMinor: 11800,
  issuedAt: '2024-03-17 20:15:00',
};

test('the image rule: only base64 data URLs of PNG, JPEG or WebP images are image sources', () => {
  const cases = [
    [png, png],
    ['data:image/jpeg;base64,/9j/4AAQ', 'data:image/jpeg;base64,/9j/4AAQ'],
    ['data:image/webp;base64,UklGRg==', 'data:image/webp;base64,UklGRg=='],
    ['data:image/svg+xml;base64,PHN2Zz4=', ''],
    ['data:image/gif;base64,R0lGOD', ''],
    ['data:image/png,rawbytes', ''],
    ['data:image/png;base64,AAAA" onerror="alert(1)', ''],
    ['DATA:IMAGE/PNG;BASE64,AAAA', ''],
    ['https://example.com/logo.png', ''],
    ['/assets/logo.png', ''],
    ['javascript:alert(1)', ''],
    ['', ''],
    [null, ''],
    [undefined, ''],
    [{ toString: () => png }, ''],
  ];
  for (const [value, source] of cases) assert.equal(imageSource(value), source, String(value));
});

test('the business and payment fields, with their fallbacks', () => {
  const fields = businessFields({
    business_logo: png,
    business_tagline: 'Repairs & more',
    bank_name: 'SBI',
    bank_account_name: '',
    bank_account_number: '12345',
    bank_ifsc: 'SBIN0001',
    gstin: '32ABCDE1234F1Z5',
  });
  assert.deepEqual(
    { ...fields },
    {
      'business.logo': png,
      'business.name': 'Business Name',
      'business.tagline': 'Repairs & more',
      'business.address': '',
      'business.phone': '',
      'business.email': '',
      'business.gstin': '32ABCDE1234F1Z5',
      'payment.bank': 'SBI\n12345\nSBIN0001',
      'payment.account_name': '',
      'payment.account_number': '12345',
      'payment.ifsc': 'SBIN0001',
      'payment.upi': '',
    },
  );
  const gstin = (settings) => businessFields(settings)['business.gstin'];
  assert.equal(gstin({ business_gstin: 'A', business_gst_number: 'B', gstin: 'C' }), 'A');
  assert.equal(gstin({ business_gstin: '', business_gst_number: 'B', gstin: 'C' }), 'B');
  assert.equal(gstin({}), '');
  assert.equal(Object.getPrototypeOf(fields), null, 'no inherited key can pass for a field');
});

test('the GST split: CGST takes the odd paisa within the state, all of it is IGST across states', () => {
  const cases = [
    [{ business_state: 'Kerala' }, 'Kerala', 5, ['₹0.03', '₹0.02', '₹0.00']],
    [{ business_state: 'Kerala' }, '  kerala ', 1001, ['₹5.01', '₹5.00', '₹0.00']],
    [{ business_state: 'Kerala' }, 'Tamil Nadu', 1001, ['₹0.00', '₹0.00', '₹10.01']],
    [{ business_state: 'Kerala' }, '', 1800, ['₹9.00', '₹9.00', '₹0.00']],
    [{ business_state: '  ' }, 'Tamil Nadu', 1800, ['₹9.00', '₹9.00', '₹0.00']],
    [{}, null, 0, ['₹0.00', '₹0.00', '₹0.00']],
  ];
  for (const [settings, placeOfSupply, taxMinor, split] of cases) {
    const fields = invoiceFields({ ...invoice, placeOfSupply, taxMinor }, settings, 0, '');
    assert.deepEqual(
      ['invoice.cgst', 'invoice.sgst', 'invoice.igst'].map((key) => fields[key]),
      split,
      `${settings.business_state} / ${placeOfSupply} / ${taxMinor}`,
    );
  }
});

test('an invoice’s fields: numbers, date, amounts, words, terms and signature', () => {
  const settings = {
    business_name: 'Sai Mobile Care',
    invoice_terms: 'Goods once sold.',
    gst_invoice_terms: 'GST terms',
  };
  const fields = invoiceFields({ ...invoice, discountMinor: 500, subtotalMinor: 10500 }, settings, 700, 'Words');
  const pick = (...keys) => keys.map((key) => fields[key]);
  assert.deepEqual(pick('invoice.number', 'estimate.number', 'Estimate.number'), Array(3).fill('INV-00012'));
  assert.deepEqual(pick('invoice.date', 'estimate.date'), Array(2).fill('18/03/2024'));
  assert.deepEqual(pick('invoice.taxable', 'invoice.total', 'invoice.tax_total'), ['₹100.00', '₹105.00', '₹18.00']);
  assert.deepEqual(pick('invoice.discount', 'invoice.savings', 'estimate.discount'), Array(3).fill('₹7.00'));
  assert.deepEqual(pick('invoice.amount_payable', 'invoice.words'), ['₹118.00', 'Words']);
  assert.deepEqual(pick('customer.name', 'customer.address', 'customer.gstin'), ['Anita Rao', '', '']);
  assert.equal(fields['document.terms'], 'GST terms');
  assert.equal(fields['document.signature'], 'For Sai Mobile Care\n\nAuthorised Signatory');
  assert.equal(invoiceFields(invoice, {}, 0, '')['document.signature'], 'For Business Name\n\nAuthorised Signatory');
});

test('the payment QR shows on invoices unless turned off, on job cards only when turned on', () => {
  const job = { jobNumber: 'JOB-1', receivedAt: '2024-03-17 20:15:00', status: 'received', priority: 'normal' };
  const cases = [
    [undefined, undefined, png, ''],
    ['true', 'true', png, png],
    ['false', 'false', '', ''],
    ['yes', 'yes', png, ''],
    ['', '', png, ''],
  ];
  for (const [onInvoice, onJobCard, invoiceQr, jobQr] of cases) {
    const settings = { payment_qr_code: png, payment_qr_on_invoice: onInvoice, payment_qr_on_job_card: onJobCard };
    assert.equal(invoiceFields(invoice, settings, 0, '')['payment.qr'], invoiceQr, `invoice ${onInvoice}`);
    assert.equal(jobCardFields(job, settings)['payment.qr'], jobQr, `job card ${onJobCard}`);
  }
  assert.equal(invoiceFields(invoice, { payment_qr_code: '' }, 0, '')['payment.qr'], '');
});

test('a job card’s fields', () => {
  const job = {
    jobNumber: 'JOB-00007',
    customerName: 'Vikram',
    phone: '9876511111',
    address: null,
    email: 'v@example.com',
    deviceType: 'Laptop',
    brand: 'Dell',
    model: null,
    serialNumber: null,
    issueDescription: 'No display',
    accessories: null,
    conditionNotes: 'Scratched lid',
    status: 'waiting_approval',
    priority: 'urgent',
    estimatedCostMinor: null,
    receivedAt: '2024-03-17 18:29:59',
    promisedAt: null,
    invoiceNumber: null,
    warrantyDays: 0,
    warrantyExpiresAt: null,
  };
  const fields = jobCardFields(job, { service_disclaimer: 'Collect within 30 days.', estimate_terms: 'x' });
  const expected = {
    'customer.name': 'Vikram',
    'customer.address': '',
    'customer.email': 'v@example.com',
    'job.number': 'JOB-00007',
    'job.date': '17/03/2024',
    'job.device': 'Dell Laptop',
    'job.device_type': 'Laptop',
    'job.model': '',
    'job.serial': '',
    'job.issue': 'No display',
    'job.accessories': 'Accessories: None',
    'job.condition': 'Condition: Scratched lid',
    'job.status': 'WAITING APPROVAL',
    'job.priority': 'URGENT',
    'job.estimated_cost': '₹0.00',
    'job.promised_date': '',
    'job.invoice_number': '',
    'job.warranty_days': '0',
    'job.warranty_expiry': '',
    'document.terms': 'Collect within 30 days.',
  };
  for (const [key, value] of Object.entries(expected)) assert.equal(fields[key], value, key);
  const later = jobCardFields(
    { ...job, accessories: 'Charger', conditionNotes: '', estimatedCostMinor: 150000, warrantyDays: 90 },
    {},
  );
  assert.deepEqual(
    ['job.accessories', 'job.condition', 'job.estimated_cost', 'job.warranty_days'].map((key) => later[key]),
    ['Accessories: Charger', 'Condition: Not recorded', '₹1,500.00', '90'],
  );
});

test('invoices print compact on an A5 landscape sheet, within 1 mm across and 2 mm down', () => {
  const cases = [
    [{ orientation: 'landscape', width: 210, height: 148 }, true],
    [{ orientation: 'landscape', width: 209.5, height: 149 }, true],
    [{ orientation: 'landscape', width: 211, height: 148 }, false],
    [{ orientation: 'landscape', width: 210, height: 150 }, false],
    [{ orientation: 'portrait', width: 210, height: 148 }, false],
  ];
  for (const [sheet, compact] of cases)
    assert.equal(isCompactA5(parseLayout(JSON.stringify({ ...sheet, elements: [] }))), compact, JSON.stringify(sheet));
  const tableRows = (sheet) => {
    const text = JSON.stringify({ ...sheet, elements: [{ type: 'table', rows: 6 }] });
    return markupShape(renderInvoiceLayout(text, invoice, {}, [], '')).filter((e) => e.attributes.class === 'empty-row')
      .length;
  };
  assert.equal(tableRows({ orientation: 'landscape', width: 210, height: 148 }), 1);
  assert.equal(tableRows({ orientation: 'portrait', width: 210, height: 297 }), 6);
});

test('an invoice prints the standard item columns whatever headers its document’s table has', () => {
  const text = JSON.stringify({
    width: 210,
    height: 297,
    elements: [{ type: 'table', content: 'A|B', columnWidths: [50, 50] }],
  });
  const shape = markupShape(renderInvoiceLayout(text, invoice, {}, [], ''));
  assert.equal(
    markupText(renderInvoiceLayout(text, invoice, {}, [], '')),
    'No Item Description SL Number HSN Qty Price Discount Net rate GST Total',
  );
  assert.deepEqual(
    shape.filter((element) => element.tag === 'col').map((element) => element.attributes.style),
    [5, 23, 10, 8, 6, 10, 10, 10, 8, 10].map((width) => `width:${width}%`),
  );
  assert.equal(renderInvoiceLayout('{"elements": []}', invoice, {}, [], ''), '');
});

test('savings count each discount once, also on an invoice whose description is plain text', () => {
  const saved = (record) => {
    const text = fieldsDocument(['invoice.discount', 'invoice.savings']);
    const markup = renderInvoiceLayout(text, record, {}, invoiceItems(record), '');
    return markupText(markup);
  };
  // Plain text: the one line made of the invoice carries the document's discount as its own.
  const plain = {
    ...invoice,
    description: 'Screen replacement',
    subtotalMinor: 5000,
    discountMinor: 1000,
    taxMinor: 0,
    totalMinor: 4000,
  };
  assert.match(saved(plain), /^₹10\.00\n?\s*₹10\.00 Discount details .* You saved ₹10\.00$/s);
  assert.match(saved({ ...plain, taxMinor: 810, totalMinor: 4810 }), /You saved ₹10\.00$/);
  // Sale rows: the rows' discounts and the document's own.
  const rows = JSON.stringify([
    {
      item: 'Battery',
      qty: 2,
      priceMinor: 11800,
      discountMinor: 800,
      rateMinor: 9322,
      gstMinor: 3356,
      totalMinor: 22000,
    },
  ]);
  const sale = { ...invoice, description: rows, discountMinor: 500 };
  assert.match(saved(sale), /^₹21\.00.*Battery 2 ₹8\.00 ₹16\.00 You saved ₹21\.00$/s);
  // Neither a priced line nor a discount: no discount page.
  const bare = {
    ...invoice,
    description: JSON.stringify([{ item: 'Cable', qty: 1, rateMinor: 100, gstMinor: 0, totalMinor: 100 }]),
  };
  assert.doesNotMatch(saved(bare), /Discount details/);
  assert.equal(saved({ ...plain, discountMinor: 0, totalMinor: 5000 }).includes('Discount details'), false);
});

test('the discount page lists each line with its discount per unit and in total', () => {
  const items = [
    { item: 'Battery <1>', qty: 2, priceMinor: 11800, totalMinor: 22000 },
    { item: 'Screen', qty: 0, discountMinor: 500, totalMinor: 9000 },
  ];
  assert.equal(
    markupText(discountDetailsAppendix(items, 250)),
    'Discount details Price and Discount include GST; Net rate excludes GST. Item Qty Discount per unit Discount total ' +
      'Battery <1> 2 ₹8.00 ₹16.00 Screen 0 ₹0.00 You saved ₹18.50',
  );
  assert.equal(discountDetailsAppendix([{ item: 'Cable', qty: 1, totalMinor: 100 }]), '');
  assert.equal(termsAppendix(''), '');
});

test('both built-in layouts are valid documents and render their fields', () => {
  assert.equal(defaultJobCardLayout.elements.length, 24);
  assert.equal(defaultInvoiceLayout.elements.length, 31);
  for (const layout of [defaultJobCardLayout, defaultInvoiceLayout]) {
    const ids = layout.elements.map((element) => element.id);
    assert.equal(new Set(ids).size, ids.length, `${layout.name}: unique ids`);
    for (const element of layout.elements)
      if (element.field) assert.match(element.content, /^\{\{[A-Za-z._]+\}\}$/, `${layout.name}: ${element.field}`);
  }
  assert.deepEqual(parseLayout(defaultJobCardLayoutJson), defaultJobCardLayout);
  assert.deepEqual(parseLayout(defaultInvoiceLayoutJson), defaultInvoiceLayout);

  const settings = {
    business_name: 'Sai Mobile Care',
    bank_account_name: 'Sai Care',
    bank_account_number: '0011',
    bank_ifsc: 'SBIN0001',
    payment_qr_code: png,
    service_disclaimer: 'Collect within 30 days.',
  };
  const job = {
    jobNumber: 'JOB-00007',
    customerName: 'Vikram',
    status: 'received',
    priority: 'normal',
    receivedAt: '',
  };
  const jobCard = renderJobCardLayout(defaultJobCardLayoutJson, job, settings);
  const jobText = markupText(jobCard);
  for (const shown of [
    'Sai Mobile Care',
    'JOB-00007',
    'Vikram',
    'RECEIVED',
    'Sai Care',
    '0011',
    'SBIN0001',
    'Collect within',
  ])
    assert.ok(jobText.includes(shown), shown);
  assert.equal(markupShape(jobCard).filter((element) => element.attributes.alt === 'Payment QR code').length, 0);
  assert.ok(!String(jobCard).includes('document-terms-appendix'), 'the job card shows its terms itself');
  const withQr = renderJobCardLayout(defaultJobCardLayoutJson, job, { ...settings, payment_qr_on_job_card: 'true' });
  assert.equal(markupShape(withQr).filter((element) => element.attributes.alt === 'Payment QR code').length, 1);

  const estimate = { ...invoice, documentType: 'estimate', invoiceNumber: 'EST-00003', totalMinor: 11800 };
  const form = renderInvoiceLayout(
    defaultInvoiceLayoutJson,
    estimate,
    settings,
    [],
    'One Hundred Eighteen Rupees Only',
  );
  const formText = markupText(form);
  assert.ok(formText.includes('Estimate'));
  assert.equal(formText.match(/₹118\.00/g).length, 2, 'the amount payable shows on the totals rule and in the box');
  assert.ok(formText.startsWith('Sai Mobile Care'));
  assert.ok(formText.includes('No Item Description SL Number HSN Qty Price Discount Net rate GST Total'));
});

test('the preview shows every field as its key in brackets, with one sample line', () => {
  const text = JSON.stringify({
    width: 148,
    height: 210,
    elements: [
      { type: 'text', field: 'customer.name', content: 'ignored' },
      { type: 'text', field: 'business.logo' },
      { type: 'image', field: 'payment.qr' },
      { type: 'table', content: 'No|Item|Net Value|GST %' },
      { type: 'text', content: 'Fixed text' },
    ],
  });
  const preview = previewLayout(text);
  assert.equal(markupText(preview), '[customer.name] No Item Net Value GST % 1 Sample item ₹100.00 18.00% Fixed text');
  assert.deepEqual(
    markupShape(preview)
      .filter((element) => element.tag === 'img')
      .map((element) => element.attributes.src),
    ['[business.logo]', '[payment.qr]'],
  );
  assert.equal(previewLayout('{"width": 1}'), '');
  // The terms are not a field of this document, so no terms page either.
  assert.ok(!String(previewLayout(defaultJobCardLayoutJson)).includes('document-terms-appendix'));
  assert.ok(
    markupText(previewLayout(defaultInvoiceLayoutJson)).includes(
      'No Description HSN Qty Rate Net Value GST% GST Amt Total',
    ),
  );
});
