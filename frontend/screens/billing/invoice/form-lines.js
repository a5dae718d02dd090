// The item rows of the built-in forms: the document's own lines, or one row made of the document when its
// description holds no list, the columns the forms print and each row's cells under them.

import { documentTaxableMinor } from '../../../domain/money.js';
import { bodyCell, itemCell, itemTableColumns } from '../../../print/index.js';
import { html } from '../../../ui/markup.js';
import { speaksOfGst } from './gst-split.js';

// The A5 form has room for five rows. It draws no more; with more lines the dialogs keep it from printing
// and offer the A4 form, which prints them all.
const a5RowLimit = 5;

// An A5 fallback row totals the whole invoice, round-off included.
export function a5Rows(document, items) {
  const rows = items.length > 0 ? items : [fallbackRow(document, document.totalMinor ?? 0)];
  return rows.slice(0, a5RowLimit);
}

// An A4 fallback row totals the taxable amount and the tax; the round-off shows in the totals block.
export function a4Rows(document, items) {
  if (items.length > 0) return items;
  return [fallbackRow(document, documentTaxableMinor(document) + (document.taxMinor ?? 0))];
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

// The forms' columns and their widths in per cent. The serial column holds a 20-character serial number
// whole on one line in type of about 8 px; a bill without GST has no GST column, and its item column takes
// that room.
const widths = {
  No: 5,
  'Item Description': 19,
  'SL Number': 16,
  HSN: 8,
  Qty: 5,
  Price: 10,
  Discount: 9,
  'Net rate': 10,
  GST: 8,
  Total: 10,
};

// [{header, width}] of the columns the form prints for the document.
export function formColumns(document) {
  const gst = speaksOfGst(document);
  return itemTableColumns
    .filter((header) => gst || header !== 'GST')
    .map((header) => ({
      header,
      width: header === 'Item Description' && !gst ? widths[header] + widths.GST : widths[header],
    }));
}

// The table's column widths and header row.
export const formTableHead = (columns) =>
  html`<colgroup>${columns.map(({ width }) => html`<col style="${`width:${width}%`}">`)}</colgroup><thead><tr>${columns.map(({ header }) => html`<th>${header}</th>`)}</tr></thead>`;

const serialNumbers = (item) =>
  String(item.serial ?? '')
    .split(/\r\n|\r|\n/)
    .map((serial) => serial.trim())
    .filter(Boolean);

// A row's serial numbers, each whole on its line: the cell's type is made smaller (fitText) until the
// longest fits, and lines break only between them, at `separator` (", " or a line break).
function serialCell(item, separator) {
  const serials = serialNumbers(item).map(
    (serial, index) => html`${index ? separator : ''}<span class="serial-number">${serial}</span>`,
  );
  return html`<td class="serial-cell" data-fit="text">${serials}</td>`;
}

// A GST cell's amount with the line's rate (per cent, two decimals, "%") under it, in a `small` of the
// form's class.
const withGstRate = (amount, item, className) =>
  html`${amount}<small class="${className}">${itemCell('GST %', item, 0)}</small>`;

// One row of the form's table: each column's cell as the layout engine's tables show it, but the serial
// numbers each whole, joined by `serialSeparator`, and the GST amount with the line's rate under it in the
// class `rateClass`.
export function formRow(item, index, columns, { serialSeparator, rateClass }) {
  const cells = columns.map(({ header }) => {
    if (header === 'SL Number') return serialCell(item, serialSeparator);
    const content = itemCell(header, item, index);
    return bodyCell(header, header === 'GST' ? withGstRate(content, item, rateClass) : content);
  });
  return html`<tr class="invoice-table-row">${cells}</tr>`;
}
