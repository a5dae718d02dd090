// The estimate form's arithmetic: a line's total from its quantity and sales price, the estimate's total,
// and the request saved from the rows. Rupee texts become paise as round(value × 100), a half up, and a
// line total is round(quantity × price) the same way.

import { rupeeField } from '../../../domain/money.js';

// A field's number: an empty field counts as 0; a text that is no number gives NaN, which shows as such.
const numberOf = (text) => Number(String(text ?? '').trim() || 0);

// fields: {item, qty, rate} as typed. Gives {item (trimmed), qty, rateMinor, totalMinor}; a line with a
// blank item counts neither in the total nor among the saved items.
export function estimateLine(fields) {
  const qty = numberOf(fields.qty);
  const rateMinor = Math.round(numberOf(fields.rate) * 100);
  const totalMinor = Math.round(qty * rateMinor);
  return { item: String(fields.item ?? '').trim(), qty, rateMinor, totalMinor };
}

const isCountedLine = (line) => line.item !== '';

export const estimateTotalMinor = (lines) =>
  lines.filter(isCountedLine).reduce((sum, line) => sum + line.totalMinor, 0);

// A line the back end can price: a quantity above 0 and a price of 0 or more (NaN is neither).
const isComplete = (line) => line.qty > 0 && line.rateMinor >= 0;

// The saved items in row order, keys in their stored order; null when there is no counted line or one
// of them is incomplete.
export function estimateItems(lines) {
  const counted = lines.filter(isCountedLine);
  if (counted.length === 0 || !counted.every(isComplete)) return null;
  return counted.map(({ item, qty, rateMinor, totalMinor }) => ({
    item,
    hsn: '',
    qty,
    rateMinor,
    gstMinor: 0,
    totalMinor,
  }));
}

// The request of a save; `gstEnabled` is left to the form's GST box.
export function estimateRequest(customerName, phone, items) {
  return {
    customerName,
    phone,
    itemsJson: JSON.stringify(items),
    totalMinor: items.reduce((sum, item) => sum + item.totalMinor, 0),
  };
}

// The rows a saved estimate loads into: its items, then empty rows up to six.
export const minimumRows = 6;

export function rowsOfEstimate(items) {
  const filled = items.map((item) => ({
    item: typeof item?.item === 'string' ? item.item : '',
    qty: String(item?.qty ?? 1),
    rate: typeof item?.rateMinor === 'number' ? rupeeField(item.rateMinor) : '',
  }));
  const empty = Array.from({ length: Math.max(0, minimumRows - filled.length) }, () => ({
    item: '',
    qty: '1',
    rate: '',
  }));
  return [...filled, ...empty];
}

// The estimates whose number or customer name holds the search text, in any letter case.
export function matchingEstimates(estimates, search) {
  const term = String(search ?? '')
    .trim()
    .toLowerCase();
  if (!term) return estimates;
  return estimates.filter((estimate) =>
    [estimate.estimateNumber, estimate.customerName].some((text) =>
      String(text ?? '')
        .toLowerCase()
        .includes(term),
    ),
  );
}

// A converted estimate stays as it was: it is shown, never edited again.
export const isConverted = (estimate) =>
  estimate.convertedInvoiceId !== null && estimate.convertedInvoiceId !== undefined;
