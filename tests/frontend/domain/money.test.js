import assert from 'node:assert/strict';
import { test } from 'node:test';
import { readFileSync } from 'node:fs';
import {
  apportionLines,
  apportionTax,
  formatMoney,
  inclusiveSplit,
  lineRatePercent,
  lineSums,
  lineTaxableMinor,
  minorFromField,
  numberFromField,
  recordedRateBasisPoints,
  rupeeField,
  rupeesPlain,
} from '../../../frontend/domain/money.js';

test('formatMoney writes paise as Indian rupees', () => {
  const cases = [
    [undefined, 'Not set'],
    [null, '₹0.00'],
    [0, '₹0.00'],
    [-0, '₹0.00'],
    [5, '₹0.05'],
    [-50, '-₹0.50'],
    [149999, '₹1,499.99'],
    [10000050, '₹1,00,000.50'],
    [-123456789, '-₹12,34,567.89'],
    [1000000000000, '₹10,00,00,00,000.00'],
    // Beyond what dividing by 100 in floating point gets right to the paisa.
    [9007199254740991, '₹9,00,71,99,25,47,409.91'],
    [12.5, '₹0.13'],
  ];
  for (const [minor, text] of cases) assert.equal(formatMoney(minor), text, String(minor));
});

// The cases the back end's GoogleTest reads as well (tests/backend/billing/money_cases_test.cpp).
const shared = JSON.parse(readFileSync(new URL('../../money_cases.json', import.meta.url)));

test('the inclusive split gives the shared figures, exact beyond what floating point holds', () => {
  for (const { amountMinor, rateBasisPoints, taxableMinor, taxMinor } of shared.inclusiveSplit) {
    assert.deepEqual(
      inclusiveSplit(amountMinor, rateBasisPoints / 100),
      { taxableMinor, taxMinor },
      String(amountMinor),
    );
  }
});

test('a tax divides into CGST and SGST or IGST as the shared figures say', () => {
  for (const { taxMinor, interState, ...parts } of shared.apportionTax) {
    assert.deepEqual(apportionTax(taxMinor, interState), parts, `${taxMinor} ${interState}`);
  }
  for (const { gstMinor, interState, cgstMinor, sgstMinor } of shared.apportionLines) {
    const lines = apportionLines(gstMinor, interState);
    assert.deepEqual(
      lines.map((line) => line.cgstMinor),
      cgstMinor,
    );
    assert.deepEqual(
      lines.map((line) => line.sgstMinor),
      sgstMinor,
    );
  }
});

test('the lines of any document add up to the division of its tax', () => {
  let seed = 35;
  const next = () => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed;
  };
  for (let document = 0; document < 200; document += 1) {
    const gst = Array.from({ length: 1 + (next() % 7) }, () => next() % 5000);
    const tax = gst.reduce((sum, value) => sum + value, 0);
    for (const interState of [false, true]) {
      const lines = apportionLines(gst, interState);
      lines.forEach((line, index) => assert.equal(line.cgstMinor + line.sgstMinor + line.igstMinor, gst[index]));
      const column = (key) => lines.reduce((sum, line) => sum + line[key], 0);
      assert.deepEqual(
        { cgstMinor: column('cgstMinor'), sgstMinor: column('sgstMinor'), igstMinor: column('igstMinor') },
        apportionTax(tax, interState),
        JSON.stringify(gst),
      );
    }
  }
});

test('paise read the same as currency, as a field value and as a spreadsheet value', () => {
  for (const { minor, money, field, plain } of shared.rupeeTexts) {
    assert.equal(formatMoney(minor), money);
    assert.equal(rupeeField(minor), field);
    assert.equal(rupeesPlain(minor), plain);
  }
  // A unit price from a typed total is a fraction of a paisa; its field shows two decimals.
  assert.equal(rupeeField(333333.3333), '3333.33');
});

test('a saved line read back at its own unrounded rate splits into the same taxable value', () => {
  const lines = [
    { totalMinor: 173343, gstMinor: 18572 },
    { totalMinor: 27000, gstMinor: 4119 },
    { totalMinor: 1, gstMinor: 0 },
    { totalMinor: 99999, gstMinor: 15254 },
  ];
  for (const line of lines) {
    assert.equal(inclusiveSplit(line.totalMinor, lineRatePercent(line)).taxableMinor, lineTaxableMinor(line));
  }
  assert.equal(lineRatePercent({ totalMinor: 0, gstMinor: 0 }, 18), 18);
  assert.deepEqual(lineSums([...lines, { totalMinor: 500 }]), {
    taxableMinor: 262898,
    gstMinor: 37945,
    totalMinor: 300843,
  });
});

// A line of ₹118.00 sold at 18 % (₹18.00 of GST), as stored with each recorded rate: only a rate that gives the
// line its GST counts, and the sheets then print the rate its own figures imply.
test('a recorded rate counts only when it gives the line its own GST', () => {
  const sold = { totalMinor: 11800, gstMinor: 1800 };
  const cases = [
    // [recorded rate as stored, what counts, the rate printed]
    [1800, 1800, 18],
    [10000, null, 18],
    [700, null, 18],
    [2800, null, 18],
    [-0, null, 18],
    [1800.5, null, 18],
    ['1800', null, 18],
    [-1800, null, 18],
    [2800000, null, 18],
    [null, null, 18],
    [undefined, null, 18],
  ];
  for (const [gstRateBasisPoints, counted, printed] of cases) {
    const line = { ...sold, gstRateBasisPoints };
    assert.equal(recordedRateBasisPoints(line), counted, String(gstRateBasisPoints));
    assert.equal(lineRatePercent(line), printed, String(gstRateBasisPoints));
  }
  // 1e-400 is read as 0, which gives no GST: not counted, as -0 is not. Beside no GST, 0 counts.
  assert.equal(recordedRateBasisPoints({ ...sold, ...JSON.parse('{"gstRateBasisPoints":1e-400}') }), null);
  assert.equal(recordedRateBasisPoints({ totalMinor: 11800, gstMinor: 0, gstRateBasisPoints: 0 }), 0);
  // A converted estimate's lines of ₹0.06 at 18 % share the document's tax: a paisa more or less than a line's
  // own split (₹0.01) still counts, two do not. A GST no line may hold never counts.
  const converted = (gstMinor) => recordedRateBasisPoints({ totalMinor: 6, gstMinor, gstRateBasisPoints: 1800 });
  assert.deepEqual([0, 1, 2, 3, -1, 7].map(converted), [1800, 1800, 1800, null, null, null]);
  // On a line of a few paise several rates give the same GST: each of them counts (₹0.05 takes a paisa at 12,
  // 18 and 28 %).
  for (const points of [1200, 1800, 2800])
    assert.equal(recordedRateBasisPoints({ totalMinor: 5, gstMinor: 1, gstRateBasisPoints: points }), points);
});

test('a field reads as paise, an empty or wrong one as 0', () => {
  const cases = [
    ['150.00', 15000],
    [' 12.345 ', 1235],
    [2.5, 250],
    ['', 0],
    ['abc', 0],
    [null, 0],
    ['Infinity', 0],
  ];
  for (const [value, minor] of cases) assert.equal(minorFromField(value), minor, String(value));
  assert.equal(numberFromField(' 2.5 '), 2.5);
});
