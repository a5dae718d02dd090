import assert from 'node:assert/strict';
import { test } from 'node:test';
import { formatMoney } from '../../../frontend/domain/money.js';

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
