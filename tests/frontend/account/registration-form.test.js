import assert from 'node:assert/strict';
import { test } from 'node:test';
import { previewTexts, registrationRequest } from '../../../frontend/screens/account/registration/registration-form.js';

const required = { ownerName: '  Ravi ', firmName: 'Sai Mobile', address: '12 MG Road\nKochi', phone: ' 98765 43210' };

test('the registration request sends the texts as typed and leaves out empty optional values', () => {
  const cases = [
    [{ ...required, tagline: '', email: '' }, '', required],
    [
      { ...required, tagline: 'Repairs & more', email: 'care@sai.in' },
      'data:image/png;base64,AA==',
      { ...required, tagline: 'Repairs & more', email: 'care@sai.in', logoData: 'data:image/png;base64,AA==' },
    ],
    [{ ...required, tagline: ' ', email: '' }, '', { ...required, tagline: ' ' }],
    // The GST fields are the command bridge's to read from the form.
    [{ ...required, tagline: '', email: '', gstin: '32ABCDE1234F1Z5', businessState: 'Kerala' }, '', required],
  ];
  for (const [values, logo, request] of cases) assert.deepEqual(registrationRequest(values, logo), request);
});

test('the print-header preview stands in for empty fields, except the tagline', () => {
  assert.deepEqual(previewTexts({ firmName: '', tagline: '', address: '', phone: '' }), {
    'preview-firm': 'Name of Firm',
    'preview-tagline': '',
    'preview-address': 'Business address',
    'preview-phone': 'Phone number',
  });
  assert.deepEqual(previewTexts({ firmName: '<b>Sai</b>', tagline: 'Fast', address: 'Kochi', phone: '98' }), {
    'preview-firm': '<b>Sai</b>',
    'preview-tagline': 'Fast',
    'preview-address': 'Kochi',
    'preview-phone': '98',
  });
});
