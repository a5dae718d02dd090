// The item rows of the built-in forms: the document's own lines, or one row made of the document when its
// description holds no list, and the text of each cell under the standard item columns.

import { itemTableColumns } from '../../../print/index.js';
import { itemCell } from '../../../print/item-table.js';
import { html } from '../../../ui/markup.js';

// The A5 form has room for five rows. It draws no more; with more lines the dialogs keep it from printing
// and offer the A4 form, which prints them all.
export const a5RowLimit = 5;

// An A5 fallback row totals the whole invoice, round-off included.
export function a5Rows(document, items) {
  const rows = items.length > 0 ? items : [fallbackRow(document, document.totalMinor ?? 0)];
  return rows.slice(0, a5RowLimit);
}

// An A4 fallback row totals the taxable amount and the tax; the round-off shows in the totals block.
export function a4Rows(document, items) {
  if (items.length > 0) return items;
  const taxable = (document.subtotalMinor ?? 0) - (document.discountMinor ?? 0);
  return [fallbackRow(document, taxable + (document.taxMinor ?? 0))];
}

function fallbackRow(document, totalMinor) {
  return {
    item: document.description ?? '',
    serial: '',
    hsn: '',
    qty: 1,
    gstMinor: document.taxMinor ?? 0,
    totalMinor,
  };
}

export const rowsTotalMinor = (rows) => rows.reduce((sum, row) => sum + (Number(row.totalMinor) || 0), 0);

// The serial numbers of a row on one line, as the A5 form's narrow column shows them.
export function joinedSerials(item) {
  return String(item.serial ?? '')
    .split(/\r\n|\r|\n/)
    .map((serial) => serial.trim())
    .filter(Boolean)
    .join(', ');
}

// The cells of one row under the standard columns (index from 0): markup or text, as the layout engine's
// tables show them.
export const rowCells = (item, index) => itemTableColumns.map((header) => itemCell(header, item, index));

// A GST cell's amount with the line's rate (per cent, two decimals, "%") under it, in a `small` of the
// form's class.
export const withGstRate = (amount, item, className) =>
  html`${amount}<small class="${className}">${itemCell('GST %', item, 0)}</small>`;
