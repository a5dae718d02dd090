import assert from 'node:assert/strict';
import { test } from 'node:test';
import { saveSale } from '../../../frontend/screens/billing/add-sale/save-sequence.js';
import { readReview } from '../../../frontend/domain/outsource-review.js';
import { reviewOf, reviewRecord, serviceLineItem } from '../../../frontend/screens/billing/add-sale/service-line.js';
import {
  billingDocumentRequest,
  presetDescription,
  rateChoices,
} from '../../../frontend/screens/billing/invoices-page/document-request.js';

// A back end that records the commands and fails the ones listed, once each.
function fakeApi(failOnce = []) {
  const sent = [];
  const failing = new Set(failOnce);
  let ids = 0;
  const answer = (name, value) => {
    sent.push(name);
    if (failing.delete(name)) return Promise.reject(new Error(`${name} failed`));
    return Promise.resolve(value);
  };
  return {
    sent,
    createJob: () => answer('create_job', { id: ++ids, jobNumber: `J${ids}` }),
    createInvoice: (request) => answer('create_invoice', { id: 100 + request.jobId, jobId: request.jobId }),
    updateInvoice: (id, request) => answer(`update_invoice ${id}`, { id, jobId: request.jobId, updated: true }),
    updateJobStatus: ({ jobId }) => answer(`delivered ${jobId}`),
  };
}

const customer = { customerName: 'Asha', phone: '98450 12345', address: '' };

// Runs attempts until one succeeds, keeping the draft between them as the page does.
async function attempts(api, customers) {
  let draft = null;
  const outcomes = [];
  for (const who of customers) {
    const sale = {
      invoice: null,
      jobId: null,
      draft,
      customer: who,
      grandTotalMinor: 500,
      request: (jobId) => ({ jobId }),
    };
    try {
      outcomes.push(await saveSale(api, sale, (kept) => (draft = kept)));
    } catch (error) {
      outcomes.push(error.message);
    }
  }
  return { outcomes, draft };
}

test('a direct sale retried after a failure bills once and makes one placeholder job', async () => {
  const cases = [
    {
      name: 'status change failed: the retry updates the invoice and sends the status again',
      fail: ['delivered 1'],
      sent: ['create_job', 'create_invoice', 'delivered 1', 'update_invoice 101', 'delivered 1'],
    },
    {
      name: 'invoice refused: the retry reuses the job',
      fail: ['create_invoice'],
      sent: ['create_job', 'create_invoice', 'create_invoice', 'delivered 1'],
    },
    {
      name: 'job refused: the retry makes the job',
      fail: ['create_job'],
      sent: ['create_job', 'create_job', 'create_invoice', 'delivered 2'],
    },
  ];
  for (const { name, fail, sent } of cases) {
    const api = fakeApi(fail);
    const { outcomes, draft } = await attempts(api, [customer, { ...customer, customerName: ' Asha ' }]);
    assert.deepEqual(api.sent, sent, name);
    assert.equal(typeof outcomes[0], 'string', name);
    assert.equal(draft, null, `${name}: nothing left over after success`);
  }
  // Another customer is another sale: its own job and invoice.
  const api = fakeApi(['delivered 1']);
  await attempts(api, [customer, { ...customer, phone: '90000 00000' }]);
  assert.deepEqual(api.sent, [
    'create_job',
    'create_invoice',
    'delivered 1',
    'create_job',
    'create_invoice',
    'delivered 2',
  ]);
});

test('a sale for a job creates its invoice; an invoice is updated', async () => {
  const api = fakeApi();
  const request = (jobId) => ({ jobId });
  await saveSale(api, { invoice: null, jobId: 5, request }, () => {});
  await saveSale(api, { invoice: { id: 105, jobId: 5 }, jobId: 5, request }, () => {});
  assert.deepEqual(api.sent, ['create_invoice', 'update_invoice 105']);
});

test('the outsourced-work review sums the charges and words the service line', () => {
  const records = [
    { itemDescription: 'Board repair', notes: null, chargeMinor: 150000 },
    { itemDescription: 'Screen', notes: '', chargeMinor: 50000 },
    { itemDescription: '', notes: 'Sent twice', chargeMinor: 0 },
  ];
  const review = reviewOf(records);
  assert.deepEqual(review, {
    charge: 200000,
    details: 'Board repair; Screen',
    presetNote: 'Board repair; Screen; Sent twice',
  });
  const cases = [
    ['Board repair; Screen', 'Service - Board repair; Screen'],
    ['  Urgent  ', 'Service - Board repair; Screen — Urgent'],
    ['', 'Service - Board repair; Screen'],
  ];
  for (const [note, line] of cases) assert.equal(serviceLineItem(reviewRecord(review, note)), line);
  assert.equal(serviceLineItem({ details: '', note: 'Only note' }), 'Service - Only note');
  assert.equal(serviceLineItem({ details: '', note: '' }), 'Service');

  const storage = new Map([
    ['outsource-invoice-4', '{"charge":5,"note":"","details":""}'],
    ['outsource-invoice-5', '{bad'],
  ]);
  const session = { getItem: (key) => storage.get(key) ?? null };
  assert.deepEqual(readReview(session, 4), { charge: 5, note: '', details: '' });
  assert.equal(readReview(session, 5), null);
  assert.equal(readReview(session, 6), null);
});

test('the billing document: discount up to the gross amount, serials appended, the preset description', () => {
  const fields = {
    amount: '1500',
    discount: '1500',
    documentType: 'invoice',
    taxRate: '1800',
    paymentStatus: 'paid',
    description: 'Repair',
    serialNumbers: '',
  };
  assert.deepEqual(billingDocumentRequest(3, { ...fields, discount: '1500.01' }), {
    error: 'Discount cannot exceed the gross amount.',
  });
  assert.deepEqual(billingDocumentRequest(3, { ...fields, serialNumbers: ' SN1\r\nSN2 ' }).request, {
    jobId: 3,
    documentType: 'invoice',
    description: 'Repair\nSerial numbers: SN1, SN2',
    subtotalMinor: 150000,
    discountMinor: 150000,
    taxRateBasisPoints: 1800,
    paymentStatus: 'paid',
  });
  assert.equal(billingDocumentRequest(3, { ...fields, taxRateDisabled: true }).request.taxRateBasisPoints, 0);
  assert.equal(presetDescription({ addToInvoice: 'Battery swap' }), 'Battery swap');
  const listed = JSON.stringify([
    { item: 'Charging port', serial: 'CP-1', hsn: '85177090', qty: 1, rate: 450, gst: 18 },
    { item: 'Labour', qty: 1, rate: 300, gst: 18 },
  ]);
  assert.equal(
    presetDescription({ addToInvoice: listed }),
    '1. Charging port | Sl No: CP-1 | HSN: 85177090 | Qty: 1 | Rate: 450.00 | GST: 18%\n2. Labour | Qty: 1 | Rate: 300.00 | GST: 18%',
  );
  assert.equal(
    presetDescription({ addToInvoice: null, brand: 'Dell', model: '', deviceType: 'Laptop' }),
    'Service / repair charge — Dell Laptop',
  );
});

test('the billing dialog preselects the rate the document will get: the default under GST, else No GST', () => {
  const gst = { gst_enabled: 'true' };
  const cases = [
    [gst, 1800],
    [{ ...gst, default_sales_gst_rate: '12' }, 1200],
    [{ ...gst, default_sales_gst_rate: ' 28 ' }, 2800],
    [{ ...gst, default_sales_gst_rate: 'x' }, 1800],
    [{ ...gst, default_sales_gst_rate: '15' }, 0],
    [{ gst_enabled: 'false', default_sales_gst_rate: '12' }, 0],
    [{ business_gstin: '32ABCDE1234F1Z5' }, 1800],
  ];
  for (const [settings, points] of cases) {
    const choices = rateChoices(settings);
    assert.deepEqual(
      choices.filter((choice) => choice.selected).map((choice) => choice.points),
      [points],
      JSON.stringify(settings),
    );
  }
  assert.deepEqual(
    rateChoices({}).map((choice) => choice.label),
    ['No GST', '5%', '12%', '18%', '28%'],
  );
});
