import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  discountOf,
  entryTotals,
  rateText,
  rowFigures,
  unitNetFromRate,
  unitNetFromTotal,
} from '../../../frontend/screens/stock/purchases/purchase-arithmetic.js';
import { minorFromField } from '../../../frontend/domain/money.js';

test('a typed rate or a typed GST-inclusive total gives the unit price, and the row follows it', () => {
  // [how the price was typed, quantity, rate in basis points, unit price, {total, net, gst}]
  const cases = [
    ['total 1180.00', 2, 1800, unitNetFromTotal('1180.00', 2, 1800), 50000, { total: 118000, net: 100000, gst: 18000 }],
    ['rate 99.99', 1, 1800, unitNetFromRate('99.99'), 9999, { total: 11799, net: 9999, gst: 1800 }],
    ['rate 100 at 0 %', 3, 0, unitNetFromRate('100'), 10000, { total: 30000, net: 30000, gst: 0 }],
    ['rate 100 at 28 %', 1, 2800, unitNetFromRate('100'), 10000, { total: 12800, net: 10000, gst: 2800 }],
    // 0.01 at 5 %: the total rounds 1.05 paise to 1, of which no paisa is GST.
    ['rate 0.01 at 5 %', 1, 500, unitNetFromRate('0.01'), 1, { total: 1, net: 1, gst: 0 }],
    // Odd paise: 333.33 at 12 % over 3 units.
    [
      'total 1119.99 at 12 %',
      3,
      1200,
      unitNetFromTotal('1119.99', 3, 1200),
      33333.03571428571,
      { total: 111999, net: 99999, gst: 12000 },
    ],
  ];
  for (const [name, quantity, rate, unitNet, expectedUnit, expectedRow] of cases) {
    assert.ok(Math.abs(unitNet - expectedUnit) < 1e-6, `${name}: unit ${unitNet}`);
    assert.deepEqual(rowFigures(unitNet, quantity, rate), expectedRow, name);
  }
});

test('a change of quantity or rate keeps the unit price and moves the total', () => {
  const unitNet = unitNetFromTotal('1180.00', 2, 1800);
  assert.equal(rowFigures(unitNet, 3, 1800).total, 177000);
  assert.equal(rowFigures(unitNet, 3, 2800).total, 192000);
  assert.equal(rowFigures(unitNet, 0, 1800).total, 0);
  // No quantity: the typed total cannot give a unit price.
  assert.equal(unitNetFromTotal('500', 0, 1800), 0);
  assert.equal(unitNetFromTotal('500', -1, 1800), 0);
});

test('rupee texts become paise rounding halves up; empty and junk count as 0', () => {
  const cases = [
    ['150.00', 15000],
    ['-0.40', -40],
    ['0.005', 1],
    ['-0.005', -0],
    ['1.005', 100], // 1.005 is a little under in binary, as the page always rounded it
    ['', 0],
    ['abc', 0],
    [undefined, 0],
  ];
  for (const [text, minor] of cases) assert.equal(minorFromField(text), minor, String(text));
});

test('the rate shows four decimals, dropping the last two only when both are zero', () => {
  const cases = [
    [1234, '12.34'],
    [1234.5, '12.3450'],
    [1234.56, '12.3456'],
    [50000, '500.00'],
    [8474.576271186441, '84.7458'],
    [0, '0.00'],
  ];
  for (const [unitNet, text] of cases) assert.equal(rateText(unitNet), text, String(unitNet));
});

test('the discount is MRP less sales price, refused when negative, and 0.00 without an MRP', () => {
  const cases = [
    ['120', '100', { text: '20.00', overMrp: false }],
    ['100', '120.50', { text: '-20.50', overMrp: true }],
    ['', '500', { text: '0.00', overMrp: false }],
    ['100', '', { text: '100.00', overMrp: false }],
  ];
  for (const [mrp, sales, expected] of cases) assert.deepEqual(discountOf(mrp, sales), expected, `${mrp}/${sales}`);
});

test('the grand total adds freight and round-off to the row totals', () => {
  const rows = [
    { total: 11800, net: 10000, gst: 1800 },
    { total: 5900, net: 5000, gst: 900 },
    { total: 1000, net: 1000, gst: 0 },
  ];
  assert.deepEqual(entryTotals(rows, '150.00', '-0.40'), {
    net: 16000,
    gst: 2700,
    freight: 15000,
    roundOff: -40,
    grand: 18700 + 14960,
  });
  assert.equal(entryTotals([], '', '').grand, 0);
});
