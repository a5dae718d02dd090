import assert from 'node:assert/strict';
import { test } from 'node:test';
import { settingsMap } from '../../../frontend/app/state.js';
import {
  billsWithGst,
  defaultServiceTerms,
  identityFields,
  logoChoice,
  mirroredTermsKey,
  rateChoice,
  termsFields,
} from '../../../frontend/screens/settings/profile/profile-fields.js';

const settings = (entries) => settingsMap(Object.entries(entries).map(([key, value]) => ({ key, value })));

test('the billing type: a stored flag decides, even an empty one; without it a GSTIN that is not blank', () => {
  const cases = [
    [{ gst_enabled: 'true' }, true],
    [{ gst_enabled: 'YES' }, true],
    [{ gst_enabled: '1' }, true],
    [{ gst_enabled: 'false', business_gstin: '32ABCDE1234F1Z5' }, false],
    // Unlike the page-wide GST mode, an empty flag is Non GST whatever GSTIN is stored.
    [{ gst_enabled: '', business_gstin: '32ABCDE1234F1Z5' }, false],
    [{ gst_enabled: ' true' }, false],
    [{ business_gstin: '32ABCDE1234F1Z5' }, true],
    [{ business_gstin: '   ' }, false],
    [{}, false],
  ];
  for (const [stored, gst] of cases) assert.equal(billsWithGst(settings(stored)), gst, JSON.stringify(stored));
});

test('the default rate shows the stored option, 18 % when there is none, and the first option otherwise', () => {
  const cases = [
    [undefined, '18'],
    ['', '18'],
    ['5', '5'],
    ['28', '28'],
    ['15', '0'],
    ['18.0', '0'],
  ];
  for (const [stored, shown] of cases) assert.equal(rateChoice(stored), shown, String(stored));
});

test('the address field shows a stored address of several lines on one, its lines parted by commas', () => {
  const address = identityFields.find(({ key }) => key === 'business_address');
  assert.equal(address.shown('Shop 4, Main Rd\nKochi 682001'), 'Shop 4, Main Rd, Kochi 682001');
  assert.deepEqual(
    identityFields.filter(({ shown }) => shown).map(({ key }) => key),
    ['business_address'],
    'every other field shows its value as stored',
  );
});

test('the terms areas: the default job terms only when the key is absent, invoice terms with the older key as fallback', () => {
  const shown = (stored) => Object.fromEntries(termsFields(settings(stored)).map(({ key, text }) => [key, text]));
  assert.deepEqual(shown({}), {
    service_disclaimer: defaultServiceTerms,
    invoice_terms: '',
    delivery_report_terms: '',
    estimate_terms: '',
  });
  assert.equal(shown({ service_disclaimer: '' }).service_disclaimer, '', 'an emptied text stays empty');
  assert.equal(shown({ invoice_terms: '', gst_invoice_terms: 'Old terms' }).invoice_terms, 'Old terms');
  assert.equal(shown({ invoice_terms: 'New', gst_invoice_terms: 'Old' }).invoice_terms, 'New');

  // The older key is written as well wherever it is stored, even empty; never added where it is not.
  assert.equal(mirroredTermsKey(settings({ gst_invoice_terms: '' })), 'gst_invoice_terms');
  assert.equal(mirroredTermsKey(settings({ invoice_terms: 'x' })), null);
});

test('a logo file is a PNG, JPEG or WebP image of at most 1 MiB, typed by its extension when it has no type', () => {
  const tooLarge = { refusal: 'Please choose a logo smaller than 1 MB.' };
  const wrongType = { refusal: 'Please choose a PNG, JPG, or WebP image.' };
  const cases = [
    [{ name: 'logo.png', type: 'image/png', size: 1_048_576 }, { type: 'image/png' }],
    [{ name: 'logo.png', type: 'image/png', size: 1_048_577 }, tooLarge],
    [{ name: 'logo.jpg', type: 'image/jpeg', size: 10 }, { type: 'image/jpeg' }],
    [{ name: 'logo.WEBP', type: '', size: 10 }, { type: 'image/webp' }],
    [{ name: 'logo.gif', type: 'image/gif', size: 10 }, wrongType],
    [{ name: 'logo.svg', type: 'image/svg+xml', size: 10 }, wrongType],
    // A type the platform gave wins over the name.
    [{ name: 'logo.png', type: 'text/html', size: 10 }, wrongType],
    [{ name: 'logo', type: '', size: 10 }, wrongType],
    [{ name: 'constructor', type: '', size: 10 }, wrongType],
  ];
  for (const [file, choice] of cases) assert.deepEqual(logoChoice(file), choice, JSON.stringify(file));
});
