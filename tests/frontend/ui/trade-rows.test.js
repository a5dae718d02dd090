import assert from 'node:assert/strict';
import { test } from 'node:test';
import { rowHasData } from '../../../frontend/ui/trade-rows.js';

// A row as rowHasData sees it: its inputs and text areas.
const field = (kind, value, extra = {}) => ({
  value,
  readOnly: false,
  disabled: false,
  dataset: { sale: kind },
  ...extra,
});
const row = (...fields) => ({ querySelectorAll: (selector) => (selector === 'input, textarea' ? fields : []) });

test('a fresh row has no data; a changed quantity, amount or any text has', () => {
  const cases = [
    [
      'fresh row',
      [field('item', ''), field('qty', '1'), field('price', '0'), field('gstRate', '18'), field('total', '0.00')],
      false,
    ],
    ['quantity 1.0 and price 0.00', [field('qty', '1.0'), field('price', '0.00')], false],
    ['quantity 2', [field('qty', '2')], true],
    ['quantity not a number', [field('qty', 'two')], true],
    ['changed GST rate and discount', [field('gstRate', '28'), field('discount', '50')], false],
    ['price 5', [field('price', '5')], true],
    ['rate, mrp, sale rate', [field('rate', '0'), field('mrp', '0'), field('saleRate', '0.01')], true],
    ['amount not a number', [field('total', '1,200')], true],
    ['an item name', [field('item', 'Battery')], true],
    ['blanks only', [field('item', '   '), field('serial', '\n')], false],
    ['a field without a kind', [{ value: 'x', readOnly: false, disabled: false, dataset: {} }], true],
    ['read-only total', [field('total', '1180', { readOnly: true })], false],
    ['disabled item', [field('item', 'Battery', { disabled: true })], false],
  ];
  for (const [name, fields, hasData] of cases) assert.equal(rowHasData(row(...fields)), hasData, name);
});

test('the first kind attribute present names the field: sale, then purchase, then estimate', () => {
  const both = { value: '2', readOnly: false, disabled: false, dataset: { purchase: 'discount', estimate: 'qty' } };
  assert.equal(rowHasData(row(both)), false);
  const estimate = { value: '2', readOnly: false, disabled: false, dataset: { estimate: 'qty' } };
  assert.equal(rowHasData(row(estimate)), true);
});
