import assert from 'node:assert/strict';
import { test } from 'node:test';
import { amountInWords } from '../../../frontend/screens/billing/invoice/amount-in-words.js';
import { gstSplit, gstSplitText } from '../../../frontend/screens/billing/invoice/gst-split.js';

const crore = 10_000_000 * 100;

test('amounts in words: whole rupees, a half rounded up, in Indian groups', () => {
  const cases = [
    [0, 'Zero Rupees Only'],
    [49, 'Zero Rupees Only'],
    [50, 'One Rupees Only'],
    [150, 'Two Rupees Only'],
    [4200, 'Forty Two Rupees Only'],
    [10500, 'One Hundred Five Rupees Only'],
    [30000, 'Three Hundred Rupees Only'],
    [123450, 'One Thousand Two Hundred Thirty Five Rupees Only'],
    [100_000_00, 'One Lakh Rupees Only'],
    [10_00_000_00, 'Ten Lakh Rupees Only'],
    [1_23_45_678_00, 'One Crore Twenty Three Lakh Forty Five Thousand Six Hundred Seventy Eight Rupees Only'],
    [1_00_00_001_00, 'One Crore One Rupees Only'],
    [1500 * crore, 'Fifteen Hundred Crore Rupees Only'],
    [
      1999 * crore + 99_99_999_00,
      'Nineteen Hundred Ninety Nine Crore Ninety Nine Lakh Ninety Nine Thousand Nine Hundred Ninety Nine Rupees Only',
    ],
  ];
  for (const [paise, words] of cases) assert.equal(amountInWords(paise), words, `${paise} paise`);
});

test('from 2000 crore on the count of crore is itself counted, never "undefined" or an empty group', () => {
  const cases = [
    [2000 * crore, 'Two Thousand Crore Rupees Only'],
    [2500 * crore + 100, 'Two Thousand Five Hundred Crore One Rupees Only'],
    [1_00_000 * crore, 'One Lakh Crore Rupees Only'],
    [
      12_34_567 * crore + 1_00_000_00,
      'Twelve Lakh Thirty Four Thousand Five Hundred Sixty Seven Crore One Lakh Rupees Only',
    ],
  ];
  for (const [paise, words] of cases) assert.equal(amountInWords(paise), words, `${paise} paise`);
  // The largest amount a document can hold still reads as words.
  assert.doesNotMatch(amountInWords(Number.MAX_SAFE_INTEGER), /undefined| {2}/);
});

test('a negative amount reads "Minus" and the words of its size; one that rounds to nothing is zero', () => {
  const cases = [
    [-150, 'Minus Two Rupees Only'],
    [-49, 'Zero Rupees Only'],
    [-50, 'Minus One Rupees Only'],
    [-123450, 'Minus One Thousand Two Hundred Thirty Five Rupees Only'],
  ];
  for (const [paise, words] of cases) assert.equal(amountInWords(paise), words, `${paise} paise`);
});

test('the GST split: half each within the state, the odd paisa to CGST; all IGST to another state', () => {
  const cases = [
    ['odd paisa', { business_state: 'Kerala' }, 'Kerala', 1001, [501, 500, 0], 'CGST: ₹5.01 · SGST: ₹5.00'],
    ['case and blanks', { business_state: 'Kerala' }, '  kerala ', 1800, [900, 900, 0], 'CGST: ₹9.00 · SGST: ₹9.00'],
    ['no place of supply', { business_state: 'Kerala' }, '', 1800, [900, 900, 0], 'CGST: ₹9.00 · SGST: ₹9.00'],
    ['no place at all', { business_state: 'Kerala' }, null, 1800, [900, 900, 0], 'CGST: ₹9.00 · SGST: ₹9.00'],
    ['no home state', {}, 'Tamil Nadu', 1800, [900, 900, 0], 'CGST: ₹9.00 · SGST: ₹9.00'],
    ['another state', { business_state: 'Kerala' }, 'Tamil Nadu', 1001, [0, 0, 1001], 'IGST: ₹10.01'],
    ['no tax', { business_state: 'Kerala' }, 'Kerala', 0, [0, 0, 0], ''],
  ];
  for (const [name, settings, placeOfSupply, tax, [cgst, sgst, igst], text] of cases) {
    assert.deepEqual(
      gstSplit(settings, placeOfSupply, tax),
      { cgstMinor: cgst, sgstMinor: sgst, igstMinor: igst },
      name,
    );
    assert.equal(gstSplitText(settings, { placeOfSupply, taxMinor: tax }), text, name);
  }
});
