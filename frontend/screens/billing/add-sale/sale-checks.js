// The checks a sale passes before anything is sent: the rows themselves, serial numbers chosen twice, and the
// stock as it is now. Each gives the message the user sees, or '' when the sale may go on.

import { saleRowList } from '../../../domain/invoice-items.js';
import { nameKey } from '../../../domain/names.js';
import { splitSerialNumbers } from '../../../domain/serial-numbers.js';

const incompleteMessage = 'Complete at least one valid sale item.';
const repeatedSerialMessage = 'A serial number is selected more than once.';

// The items (by nameKey) that a tax invoice's own lines hold without an HSN code: an estimate's lines, which
// carry none, converted into a tax invoice. Such an item may be saved again without one, as it was issued. A
// document that only becomes a tax invoice on this save (an invoice made while GST was off) was issued
// without any code, so each of its rows needs one as a new tax invoice's does.
export function itemsIssuedWithoutHsn(invoice) {
  const lines = invoice?.documentType === 'tax_invoice' ? saleRowList(invoice.description) : [];
  return new Set(lines.filter((line) => !String(line.hsn ?? '').trim()).map((line) => nameKey(line.item)));
}

// The notice for a tax invoice's row without an HSN code: `position` counts the rows stored, from 1.
const missingHsnMessage = (position) =>
  `Enter the HSN code of item ${position}: a GST tax invoice needs one for every item.`;

// The position (from 1) of the first of the rows about to be stored that has no HSN code, leaving out the
// items in `withoutHsn` (itemsIssuedWithoutHsn); 0 when every row has one.
export function rowWithoutHsn(rows, withoutHsn = new Set()) {
  return rows.findIndex((row) => row.hsn === '' && !withoutHsn.has(nameKey(row.item))) + 1;
}

// rows: the sale rows about to be stored. On a tax invoice (`needsHsn`) every row needs an HSN code, but for
// an item in `withoutHsn`; the row that lacks one is named first.
export function rowsMessage(rows, needsHsn, withoutHsn = new Set()) {
  const invalid = (row) =>
    row.qty <= 0 ||
    row.totalMinor <= 0 ||
    row.discountMinor < 0 ||
    row.discountMinor > row.priceMinor ||
    splitSerialNumbers(row.serial).length > row.qty;
  if (rows.length === 0) return incompleteMessage;
  const withoutCode = needsHsn ? rowWithoutHsn(rows, withoutHsn) : 0;
  if (withoutCode) return missingHsnMessage(withoutCode);
  if (rows.some(invalid)) return incompleteMessage;
  const seen = new Set();
  for (const row of rows) {
    for (const serial of splitSerialNumbers(row.serial)) {
      const key = `${row.item.toLowerCase()}\n${serial.toLowerCase()}`;
      if (seen.has(key)) return repeatedSerialMessage;
      seen.add(key);
    }
  }
  return '';
}

const plural = (count, word) => `${count} ${word}${count === 1 ? '' : 's'}`;
const asciiLower = (text) => text.replace(/[A-Z]/g, (letter) => letter.toLowerCase());

// Rows of one batch count together, in row order. `stock` is the stock list as it is now (an edited
// invoice's own rows returned to it).
export function stockMessage(rows, stock) {
  const taken = new Map();
  for (const [index, row] of rows.entries()) {
    if (row.purchaseId === undefined) continue;
    const label = `Item ${index + 1} (${row.item})`;
    const item = stock.find((candidate) => candidate.purchaseId === row.purchaseId);
    if (!item) return `${label}: this purchase batch no longer has available stock. Select the item again.`;
    const quantity = (taken.get(row.purchaseId) ?? 0) + row.qty;
    taken.set(row.purchaseId, quantity);
    if (quantity > item.availableQuantity)
      return `${label}: quantity exceeds the ${item.availableQuantity} units available in this purchase batch.`;
    const serials = splitSerialNumbers(row.serial);
    const available = new Set(item.availableSerialNumbers.map(asciiLower));
    if (serials.some((serial) => !available.has(asciiLower(serial))))
      return `${label}: a selected serial number is no longer available. Choose an available serial.`;
    const fullySerialised = splitSerialNumbers(item.serialNumber ?? '').length === item.purchasedQuantity;
    if (fullySerialised && serials.length !== row.qty)
      return `${label}: select ${plural(row.qty, 'serial number')} for ${plural(row.qty, 'unit')}. Currently selected: ${serials.length}.`;
  }
  return '';
}
