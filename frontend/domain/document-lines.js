import { rupees } from './money.js';

// The item lines of printed invoices and estimates (item, serial, hsn, qty, priceMinor, discountMinor,
// rateMinor, gstMinor, totalMinor; money in paise, price and discount per unit and GST-inclusive).

export const itemTableColumns = [
  'No',
  'Item Description',
  'SL Number',
  'HSN',
  'Qty',
  'Price',
  'Discount',
  'Net rate',
  'GST',
  'Total',
];
// HSN takes 2 % from Item Description, so that an 8-digit code prints at the table's own type size.
export const itemTableWidths = [5, 23, 10, 8, 6, 10, 10, 10, 8, 10];

const isPresent = (value) => value !== undefined && value !== null;

// A line's quantity when it is a number above 0, else null. Stored rows may come from a restored or older
// database with 0, a negative or no quantity, of which no unit figure can be made.
export function unitQuantity(item) {
  return typeof item.qty === 'number' && Number.isFinite(item.qty) && item.qty > 0 ? item.qty : null;
}

// A line's price per unit, GST included: its own, else its total over its quantity; null for a line without
// either (an estimate's line converted into an invoice carries no price of its own).
export function unitPriceMinor(item) {
  if (isPresent(item.priceMinor)) return item.priceMinor;
  const qty = unitQuantity(item);
  return qty === null ? null : Math.round(item.totalMinor / qty);
}

// The discount of a whole line: what the list price would have cost beyond the line's total, or else the
// per-unit discount times the quantity; never negative, and 0 for a line without a usable quantity.
export function lineDiscountMinor(item) {
  const qty = unitQuantity(item);
  if (qty === null) return 0;
  if (isPresent(item.priceMinor)) return Math.max(0, Math.round(item.priceMinor * qty) - item.totalMinor);
  return Math.max(0, Math.round((item.discountMinor ?? 0) * qty));
}

export function totalSavingsMinor(items, documentDiscountMinor = 0) {
  const lines = items.reduce((sum, item) => sum + lineDiscountMinor(item), 0);
  return lines + Math.max(0, documentDiscountMinor);
}

// The unit rate without GST, in paise, unrounded; null for a line without a usable quantity.
export function netRateMinor(item) {
  const qty = unitQuantity(item);
  if (qty === null) return null;
  return (item.totalMinor - (item.gstMinor ?? 0)) / Math.max(qty, 0.000001);
}

const preciseRupees = new Intl.NumberFormat('en-IN', {
  style: 'currency',
  currency: 'INR',
  minimumFractionDigits: 2,
  maximumFractionDigits: 4,
});

// Two decimals, or up to four when the rate falls between whole paise; empty without a usable quantity.
export function formatNetRate(item) {
  const net = netRateMinor(item);
  if (net === null) return '';
  const betweenPaise = Math.abs(net - Math.round(net)) > 0.000001;
  return (betweenPaise ? preciseRupees : rupees).format(net / 100);
}
