import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  newCustomerRequest,
  newJobRequest,
  outsourceRequest,
  updateJobRequest,
} from '../../../frontend/screens/jobs/request-builders.js';

// The intake form's fields in page order, as its FormData lists them, with the given texts.
const intakeFields = (texts) =>
  Object.entries({
    customerName: '',
    phone: '',
    email: '',
    address: '',
    deviceType: '',
    brand: '',
    model: '',
    serialNumber: '',
    priority: 'normal',
    estimatedCost: '',
    promisedAt: '',
    issueDescription: '',
    accessories: '',
    conditionNotes: '',
    ...texts,
  });

const required = { customerName: 'Anita Rao', phone: '9876500000', deviceType: 'Laptop', issueDescription: 'No power' };

test('the intake request holds the filled fields as typed and the cost in paise', () => {
  const cases = [
    ['required fields only', {}, { ...required, priority: 'normal' }],
    ['1499.99 rupees', { estimatedCost: '1499.99' }, { ...required, priority: 'normal', estimatedCostMinor: 149999 }],
    // 19.99 × 100 is 1998.9999… in floating point.
    ['19.99 rupees', { estimatedCost: '19.99' }, { ...required, priority: 'normal', estimatedCostMinor: 1999 }],
    ['a cost of 0', { estimatedCost: '0' }, { ...required, priority: 'normal', estimatedCostMinor: 0 }],
    ['a whole cost', { estimatedCost: '250' }, { ...required, priority: 'normal', estimatedCostMinor: 25000 }],
    [
      'a name of blanks is left out for the back end to name as missing',
      { customerName: '   ' },
      { phone: '9876500000', deviceType: 'Laptop', issueDescription: 'No power', priority: 'normal' },
    ],
    [
      'texts keep their blanks; blank optional texts are left out',
      { brand: ' Dell ', model: '\t', accessories: 'Charger\n', priority: 'urgent', promisedAt: '2024-03-20' },
      { ...required, brand: ' Dell ', accessories: 'Charger\n', priority: 'urgent', promisedAt: '2024-03-20' },
    ],
  ];
  for (const [name, texts, request] of cases)
    assert.deepEqual(newJobRequest(intakeFields({ ...required, ...texts })), request, name);
});

test('the intake request never carries the cost field itself, a status or the invoice text', () => {
  const request = newJobRequest(intakeFields({ ...required, estimatedCost: '10' }));
  for (const key of ['estimatedCost', 'status', 'addToInvoice']) assert.equal(key in request, false, key);
});

test('the customer request holds the fields that are sent and not blank, as typed', () => {
  const cases = [
    [
      'every field',
      [
        ['name', ' Anita '],
        ['phone', '98765'],
        ['email', 'a@b.in'],
        ['address', 'Kochi'],
        ['gstin', '32ABCDE1234F1Z5'],
        ['placeOfSupply', 'Kerala'],
      ],
      {
        name: ' Anita ',
        phone: '98765',
        email: 'a@b.in',
        address: 'Kochi',
        gstin: '32ABCDE1234F1Z5',
        placeOfSupply: 'Kerala',
      },
    ],
    // With GST off the two tax fields are disabled, so the form's entries do not list them.
    [
      'without the GST fields',
      [
        ['name', 'Anita'],
        ['phone', '98765'],
        ['email', ''],
        ['address', ' '],
      ],
      { name: 'Anita', phone: '98765' },
    ],
    [
      'blank name and phone are left out',
      [
        ['name', ' '],
        ['phone', ''],
      ],
      {},
    ],
  ];
  for (const [name, entries, request] of cases) assert.deepEqual(newCustomerRequest(entries), request, name);
});

test('the edit request leaves empty fields out, sends the cost in paise and keeps the add-to-invoice text', () => {
  const job = { id: 7, addToInvoice: 'Screen replacement\nLabour' };
  const cases = [
    [
      'unchanged form without an estimate',
      {},
      { ...required, priority: 'normal', jobId: 7, addToInvoice: job.addToInvoice },
    ],
    [
      'a cost of 0 is a cost',
      { estimatedCost: '0' },
      { ...required, priority: 'normal', jobId: 7, estimatedCostMinor: 0, addToInvoice: job.addToInvoice },
    ],
    [
      '19.99 rupees',
      { estimatedCost: '19.99' },
      { ...required, priority: 'normal', jobId: 7, estimatedCostMinor: 1999, addToInvoice: job.addToInvoice },
    ],
    [
      'an emptied e-mail is absent',
      { email: '  ' },
      { ...required, priority: 'normal', jobId: 7, addToInvoice: job.addToInvoice },
    ],
    [
      'text kept as typed',
      { model: ' X1 ' },
      { ...required, priority: 'normal', model: ' X1 ', jobId: 7, addToInvoice: job.addToInvoice },
    ],
  ];
  for (const [name, texts, expected] of cases)
    assert.deepEqual(updateJobRequest(intakeFields({ ...required, ...texts }), job), expected, name);
  const withoutText = updateJobRequest(intakeFields(required), { id: 7, addToInvoice: null });
  assert.equal('addToInvoice' in withoutText, false, 'a job without the text sends none');
});

test('the outsourced-work request sends the charge in paise and leaves empty optional fields out', () => {
  const fields = (texts) =>
    Object.entries({
      agencyName: 'Chip Lab',
      itemDescription: 'Motherboard',
      sentAt: '2026-12-01',
      returnedAt: '',
      charge: '0',
      paymentStatus: 'unpaid',
      workDetails: 'Reflow',
      notes: '',
      ...texts,
    });
  const base = {
    jobId: 3,
    agencyName: 'Chip Lab',
    itemDescription: 'Motherboard',
    sentAt: '2026-12-01',
    paymentStatus: 'unpaid',
    workDetails: 'Reflow',
  };
  assert.deepEqual(outsourceRequest(fields({}), 3), { ...base, chargeMinor: 0 });
  assert.deepEqual(outsourceRequest(fields({ charge: '1250.50', returnedAt: '2026-12-04', notes: 'Paid cash' }), 3), {
    ...base,
    chargeMinor: 125050,
    returnedAt: '2026-12-04',
    notes: 'Paid cash',
  });
});
