// The item table of a layout document: one column per header, each cell chosen by its header's name.

import { formatNetRate, unitPriceMinor } from '../domain/document-lines.js';
import { apportionLines, formatMoney, lineRatePercent, lineTaxableMinor } from '../domain/money.js';
import { html } from '../ui/markup.js';
import { multiline, quantityText, unitDiscountText } from './appendices.js';
import { printFontFamily } from './print-style.js';

const isPresent = (value) => value !== undefined && value !== null;

const textCell = (value) => (isPresent(value) ? multiline(value) : '');

function priceText(item) {
  const price = unitPriceMinor(item);
  return price === null ? '' : formatMoney(price);
}

const gstPercentText = (item) => `${lineRatePercent(item).toFixed(2)}%`;

// The first rule whose test holds for the header (trimmed, lower-cased) gives the cell, from the line, its
// index and its share of the tax (apportionLines), so that the CGST and SGST columns add up to the
// document's CGST and SGST. Cells marked as figures (numbers, money, codes) print on one line, their type
// made smaller where they would not fit.
const cellRules = [
  [(h) => h.includes('description') || h === 'item', (item) => textCell(item.item)],
  [(h) => h.includes('sl') || h.includes('serial'), (item) => textCell(item.serial)],
  [(h) => h === 'hsn', (item) => textCell(item.hsn), 'figure'],
  [(h) => h === 'qty' || h.includes('quantity'), quantityText, 'figure'],
  [(h) => h.includes('discount'), unitDiscountText, 'figure'],
  [(h) => h === 'price' || h === 'mrp', priceText, 'figure'],
  [(h) => h === 'net rate', formatNetRate, 'figure'],
  [(h) => h === 'rate', (item) => formatMoney(item.rateMinor), 'figure'],
  [(h) => h.includes('cgst'), (_item, _index, share) => formatMoney(share.cgstMinor), 'figure'],
  [(h) => h.includes('sgst'), (_item, _index, share) => formatMoney(share.sgstMinor), 'figure'],
  [(h) => h.includes('igst') || h === 'gst' || h.includes('gst amt'), (item) => formatMoney(item.gstMinor), 'figure'],
  [(h) => h.includes('gst %'), gstPercentText, 'figure'],
  [(h) => h.includes('net'), (item) => formatMoney(lineTaxableMinor(item)), 'figure'],
  [(h) => h.includes('total') || h.includes('amount'), (item) => formatMoney(item.totalMinor), 'figure'],
  [(h) => h === 'no' || h.includes('number'), (_item, index) => index + 1, 'figure'],
];

const ruleOf = (header) => {
  const name = header.trim().toLowerCase();
  return cellRules.find(([matches]) => matches(name));
};

// What the column under `header` shows for the line at `index` (from 0); `share` is the line's part of the
// tax, by default that of a line alone within the state.
export function itemCell(header, item, index, share = apportionLines([item.gstMinor], false)[0]) {
  const rule = ruleOf(header);
  return rule ? rule[1](item, index, share) : '';
}

// Whether the column under `header` holds figures.
const isFigureColumn = (header) => ruleOf(header)?.[2] === 'figure';

// A body cell under `header` holding `content`: a figure's cell is fitted to its width (fitText).
export const bodyCell = (header, content) =>
  isFigureColumn(header) ? html`<td class="figure-cell" data-fit="text">${content}</td>` : html`<td>${content}</td>`;

// The table of a table element (see layoutElement) for the lines. A compact table (compact print, or no
// lines between rows) has compact rows and exactly one empty row that takes the rest of its height; an
// ordinary one adds empty rows until it has `rows` body rows. The lines' CGST and SGST columns add up to the
// halves of their tax as the document's own CGST and SGST fields print them.
export function itemTable(element, items, compact) {
  const shares = apportionLines(
    items.map((item) => item.gstMinor),
    false,
  );
  const lined = element.horizontalLines;
  const isCompact = compact || !lined;
  const columns = element.headers.map((_, index) => html`<col style="width:${element.columnWidths[index]}%">`);
  const head = element.headers.map((header) => html`<th>${header}</th>`);
  const body = items.map(
    (item, index) =>
      html`<tr class="item-row">${element.headers.map((header) => bodyCell(header, itemCell(header, item, index, shares[index])))}</tr>`,
  );
  const emptyCount = isCompact ? 1 : Math.max(0, element.rows - items.length);
  const emptyCells = element.headers.map(() => html`<td></td>`);
  for (let row = 0; row < emptyCount; row += 1) body.push(html`<tr class="empty-row">${emptyCells}</tr>`);
  const classes = ['custom-print-table', isCompact ? 'compact' : '', lined ? '' : 'unlined'].filter(Boolean).join(' ');
  const style = `color:${element.color};font-size:${element.fontSize}px;font-family:${printFontFamily(element.font)}`;
  return html`<table class="${classes}" style="${style}"><colgroup>${columns}</colgroup><thead><tr>${head}</tr></thead><tbody>${body}</tbody></table>`;
}
