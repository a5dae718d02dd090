import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  formatNetRate,
  itemTableColumns,
  itemTableWidths,
  lineDiscountMinor,
  netRateMinor,
  totalSavingsMinor,
} from '../../../frontend/domain/document-lines.js';
import { termsForDocument } from '../../../frontend/domain/document-terms.js';

test('a line discount is what the list price would have cost beyond the total, or the unit discount times the quantity', () => {
  const cases = [
    [{ priceMinor: 11800, qty: 2, totalMinor: 22000 }, 1600],
    [{ priceMinor: 11800, qty: 1, totalMinor: 11800 }, 0],
    [{ priceMinor: 10000, qty: 1, totalMinor: 12000 }, 0],
    [{ priceMinor: 333.5, qty: 3, totalMinor: 900 }, 101],
    [{ priceMinor: 0, qty: 1, totalMinor: 500, discountMinor: 100 }, 0],
    [{ discountMinor: 250, qty: 3, totalMinor: 9000 }, 750],
    [{ discountMinor: 33.3, qty: 1.5, totalMinor: 9000 }, 50],
    [{ discountMinor: -10, qty: 2, totalMinor: 100 }, 0],
    [{ qty: 2, totalMinor: 100 }, 0],
    [{ priceMinor: null, discountMinor: 40, qty: 2, totalMinor: 100 }, 80],
    [{ priceMinor: 11800, totalMinor: 500 }, 0],
    [{ discountMinor: 40, qty: -2, totalMinor: 100 }, 0],
    [{ discountMinor: 40, qty: '2', totalMinor: 100 }, 0],
  ];
  for (const [item, discount] of cases) assert.equal(lineDiscountMinor(item), discount, JSON.stringify(item));
});

test('total savings add the line discounts and a positive document discount', () => {
  const items = [
    { priceMinor: 11800, qty: 2, totalMinor: 22000 },
    { discountMinor: 100, qty: 3, totalMinor: 3000 },
  ];
  assert.equal(totalSavingsMinor(items), 1900);
  assert.equal(totalSavingsMinor(items, 500), 2400);
  assert.equal(totalSavingsMinor(items, -500), 1900);
  assert.equal(totalSavingsMinor([], 0), 0);
});

test('the net rate is the unit rate without GST, shown with four decimals only between whole paise', () => {
  const cases = [
    [{ totalMinor: 11800, gstMinor: 1800, qty: 1 }, 10000, '₹100.00'],
    [{ totalMinor: 24600, gstMinor: 0, qty: 2 }, 12300, '₹123.00'],
    [{ totalMinor: 12345.678, qty: 1 }, 12345.678, '₹123.4568'],
    [{ totalMinor: 10000, gstMinor: 0, qty: 3 }, 10000 / 3, '₹33.3333'],
    [{ totalMinor: 150000000, gstMinor: 0, qty: 1 }, 150000000, '₹15,00,000.00'],
    [{ totalMinor: 100, qty: 0.0000001 }, 100 / 0.000001, '₹10,00,000.00'],
    // A stored line without a usable quantity has no unit rate.
    [{ totalMinor: 100, qty: 0 }, null, ''],
    [{ totalMinor: 100, qty: -2 }, null, ''],
    [{ totalMinor: 100 }, null, ''],
  ];
  for (const [item, rate, text] of cases) {
    assert.equal(netRateMinor(item), rate, JSON.stringify(item));
    assert.equal(formatNetRate(item), text, JSON.stringify(item));
  }
});

test('the standard item table has ten columns whose widths fill the table', () => {
  assert.equal(itemTableColumns.length, itemTableWidths.length);
  assert.equal(
    itemTableWidths.reduce((sum, width) => sum + width, 0),
    100,
  );
});

test('the terms of a document are its first setting that is not empty', () => {
  const all = {
    delivery_report_terms: 'delivery',
    service_disclaimer: 'service',
    estimate_terms: 'estimate',
    gst_invoice_terms: 'gst',
    invoice_terms: 'invoice',
  };
  const without = (...keys) =>
    Object.fromEntries(Object.entries(all).map(([key, value]) => [key, keys.includes(key) ? '' : value]));
  const cases = [
    [all, 'delivery', 'delivery'],
    [without('delivery_report_terms'), 'delivery', ''],
    [all, 'job', 'service'],
    [all, 'estimate', 'estimate'],
    [without('estimate_terms'), 'estimate', 'service'],
    [all, 'tax_invoice', 'gst'],
    [without('gst_invoice_terms'), 'tax_invoice', 'invoice'],
    [without('gst_invoice_terms', 'invoice_terms'), 'tax_invoice', 'service'],
    [all, 'invoice', 'invoice'],
    [all, 'proforma', 'invoice'],
    [without('invoice_terms'), 'proforma', 'service'],
    [{}, 'tax_invoice', ''],
    [all, 'constructor', 'invoice'],
  ];
  for (const [settings, kind, terms] of cases)
    assert.equal(termsForDocument(settings, kind), terms, `${kind} ${JSON.stringify(settings)}`);
});
