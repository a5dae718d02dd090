// The built-in A5 landscape form: a 210 × 148 mm sheet of absolutely placed fields, lines and a five-row
// item table, in millimetres. Invoices and estimates print on it. Every text is fitted to its box when the
// sheet is shown (fitText), so a long figure or name prints whole in smaller type rather than cut.

import { formatStoredDate } from '../../../domain/dates.js';
import { imageSource } from '../../../domain/image-source.js';
import { formatMoney } from '../../../domain/money.js';
import {
  bodyCell,
  itemTableColumns,
  itemTableWidths,
  placeOfSupplyText,
  termsForDocument,
  totalSavingsMinor,
} from '../../../print/index.js';
import { multiline } from '../../../print/appendices.js';
import { html } from '../../../ui/markup.js';
import { a5Rows, joinedSerials, rowCells, withGstRate } from './form-lines.js';
import { gstSplitText } from './gst-split.js';
import { bankLines, isPresentText, paymentQrSource } from './payment-details.js';

const textOf = (value) => (value === null || value === undefined ? '' : String(value));

const firstText = (...values) => values.find(isPresentText) ?? '';

// A tax invoice and a proforma say what they are; any other invoice reads "invoice", as drawn.
const titles = { estimate: 'Estimate', tax_invoice: 'Tax Invoice', proforma: 'Proforma Invoice' };

// The payment blocks stand at x 87 mm (an estimate's QR at 74 mm): the texts beside them end there.
const roomBesidePayment = (document) => (document.documentType === 'estimate' ? 59 : 72);

// The field values of the sheet, by field name.
function a5Fields(document, settings, words, terms) {
  const gstin = firstText(settings.business_gstin, settings.business_gst_number, settings.gstin);
  const subtotal = document.subtotalMinor ?? 0;
  const discount = document.discountMinor ?? 0;
  return {
    'business.tagline': textOf(settings.business_tagline),
    'business.name': firstText(settings.business_name) || 'Business Name',
    'business.address': textOf(settings.business_address),
    'business.phone': textOf(settings.business_phone),
    'business.email': textOf(settings.business_email),
    'business.gstin': gstin ? `GSTIN: ${gstin}` : '',
    'customer.name': textOf(document.customerName),
    'customer.phone': textOf(document.phone),
    'customer.address': textOf(document.address),
    'customer.gstin': isPresentText(document.customerGstin) ? `GSTIN: ${document.customerGstin}` : '',
    'invoice.place_of_supply': placeOfSupplyText(document),
    'invoice.number': textOf(document.invoiceNumber),
    'invoice.date': formatStoredDate(document.issuedAt),
    'invoice.tax_split': gstSplitText(settings, document),
    'invoice.total': formatMoney(subtotal - discount),
    'invoice.tax_total': formatMoney(document.taxMinor ?? 0),
    'invoice.round_off': formatMoney(document.roundOffMinor ?? 0),
    'invoice.amount_payable': formatMoney(document.totalMinor ?? 0),
    'invoice.words': textOf(words),
    'document.terms': textOf(terms),
    'document.title': titles[document.documentType] ?? 'invoice',
  };
}

// [kind, x, y, w, h, field or {text}, font size, align, bold]
// Every text the owner enters has room to wrap: the shop's address takes up to three lines beside the
// name, the customer's two under the phone. No box's text reaches into another's, and nothing lies below
// 144 mm: the sheet prints 4 mm low, and only its empty foot may pass the paper's edge.
const placements = [
  ['text', 15, 3, 180, 5, 'business.tagline', 10, 'center'],
  ['text', 135.275, 10, 66.5, 10, 'business.name', 26, 'right'],
  ['text', 130, 20, 65, 10, 'business.address', 10, 'right'],
  ['text', 130, 30, 65, 5.8, 'business.phone', 12, 'right'],
  ['text', 130, 35.8, 65, 5.8, 'business.email', 12, 'right'],
  ['text', 135, 41.6, 60, 5.8, 'business.gstin', 12, 'right'],
  ['text', 15, 34.432, 65, 6, 'customer.name', 13],
  ['text', 15, 40.432, 37, 5.068, 'customer.phone', 12],
  ['text', 15, 45.5, 65, 5, 'customer.address', 9],
  ['text', 81, 45.5, 24, 5, 'customer.gstin', 9],
  ['text', 105, 45.5, 25, 5, 'invoice.place_of_supply', 9],
  ['text', 15, 24, 60, 7, 'invoice.number', 13],
  ['text', 15, 29.5, 35, 5, 'invoice.date', 12],
  ['text', 15, 130, 98, 13.5, 'document.terms', 10],
  ['text', 81, 34, 45, 10, 'document.title', 26, 'center'],
  ...totalsGrid(),
  ['text', 15, 114, 'room', 6, 'invoice.tax_split', 10],
  [
    'text',
    15,
    120,
    'room',
    4,
    { label: 'rate-basis', text: 'Price and Discount include GST; Net rate excludes GST.' },
    8,
  ],
  ['text', 15, 103, 'room', 7, 'invoice.words', 14],
  ['image', 15, 8, 40, 15, 'business.logo'],
  ['line', 150, 139, 45, 0.5],
  ['text', 144, 139, 51, 5, { label: 'signatory', text: 'Authorised Signatory' }, 9, 'right'],
];

// The totals box: one row each for the savings, the taxable amount, the tax, the round-off and the amount
// payable, so that the printed Taxable, Tax and Round Off add up to the printed Amount Payable.
function totalsGrid() {
  const rows = [
    ['discount', 'Discount', 'invoice.discount', 5.5, 11],
    ['taxable', 'Taxable', 'invoice.total', 5.5, 11],
    ['tax', 'Tax', 'invoice.tax_total', 5.5, 11],
    ['round-off', 'Round Off', 'invoice.round_off', 5.5, 11],
    ['amount-payable', 'Amount Payable', 'invoice.amount_payable', 6.5, 12, true],
  ];
  const elements = [];
  let top = 104;
  for (const [label, text, field, height, size, bold = false] of rows) {
    elements.push(
      ['line', 144.237, top, 50.233, 0.5],
      ['text', 145, top, 30.5, height, { label, text }, size, 'left', bold],
      ['text', 175.585, top, 18.884, height, field, size, 'right', bold],
    );
    top += height;
  }
  const height = top - 104;
  elements.push(
    ['line', 144.237, top, 50.233, 0.5],
    ['vline', 144.237, 104, 0.5, height],
    ['vline', 175.585, 104, 0.5, height],
    ['vline', 194.469, 104, 0.5, height],
  );
  return elements;
}

// The sheet's elements with their values: {kind, x, y, w, h, field?, label?, value, fontSize, align, bold}.
// Sizes are millimetres, font sizes CSS pixels. The logo's value is its image source, empty when unset.
export function a5InvoiceModel(document, settings, items, words, terms) {
  const fields = a5Fields(document, settings, words, terms);
  fields['invoice.discount'] = formatMoney(totalSavingsMinor(items, document.discountMinor ?? 0));
  fields['business.logo'] = imageSource(settings.business_logo);
  const room = roomBesidePayment(document);
  return placements.map(([kind, x, y, width, h, what, fontSize = 11, align = 'left', bold = false]) => {
    const element = { kind, x, y, w: width === 'room' ? room : width, h, fontSize, align, bold };
    if (typeof what === 'string') return { ...element, field: what, value: fields[what] };
    if (what) return { ...element, label: what.label, value: what.text };
    return element;
  });
}

// Figures print whole on one line.
const figureFields = new Set([
  'invoice.total',
  'invoice.tax_total',
  'invoice.discount',
  'invoice.round_off',
  'invoice.amount_payable',
]);

const box = ({ x, y, w, h }) => `left:${x}mm;top:${y}mm;width:${w}mm;height:${h}mm`;

function drawElement(element) {
  switch (element.kind) {
    case 'line':
      return html`<i class="saved-line" style="${box(element)}"></i>`;
    case 'vline':
      return html`<i class="saved-vline" style="${box(element)}"></i>`;
    case 'image':
      return element.value
        ? html`<div class="saved-field saved-logo" style="${box(element)}"><img src="${element.value}" alt="Business logo"></div>`
        : '';
    default: {
      const name = element.field ? element.field.replaceAll('.', '-') : `label-${element.label}`;
      const style = `${box(element)};font-size:${element.fontSize}px;text-align:${element.align};font-weight:${element.bold ? 700 : 400}`;
      const figure = figureFields.has(element.field) ? ' saved-figure' : '';
      return html`<div class="${`saved-field saved-${name}${figure}`}" data-fit="text" style="${style}">${multiline(element.value)}</div>`;
    }
  }
}

function itemTable(document, items) {
  const rows = a5Rows(document, items).map((item, index) => {
    const cells = rowCells(item, index);
    cells[2] = joinedSerials(item);
    cells[8] = withGstRate(cells[8], item, 'saved-gst-rate');
    const drawn = cells.map((cell, column) => bodyCell(itemTableColumns[column], cell));
    return html`<tr class="invoice-table-row">${drawn}</tr>`;
  });
  const columns = itemTableWidths.map((width) => html`<col style="${`width:${width}%`}">`);
  const head = itemTableColumns.map((header) => html`<th>${header}</th>`);
  const fill = html`<tr class="invoice-table-fill">${itemTableColumns.map(() => html`<td></td>`)}</tr>`;
  // The frame keeps the table in its 50.5 mm: names that wrap onto many lines make all its type smaller.
  return html`<div class="saved-item-box" data-fit="text"><table class="saved-item-table"><colgroup>${columns}</colgroup><thead><tr>${head}</tr></thead><tbody>${rows}${fill}</tbody></table></div>`;
}

function paymentBlocks(document, settings, items) {
  const saved = formatMoney(totalSavingsMinor(items, document.discountMinor ?? 0));
  const blocks = [html`<p class="saved-savings-summary invoice-savings">You saved ${saved}</p>`];
  if (isPresentText(settings.business_upi_id)) {
    blocks.push(
      html`<div class="saved-upi-details" data-fit="text"><strong>UPI ID:</strong> ${settings.business_upi_id}</div>`,
    );
  }
  const bank = bankLines(settings);
  if (bank.length > 0) {
    blocks.push(
      html`<div class="saved-payment-details" data-fit="text">${bank.map((line) => html`<div>${line}</div>`)}</div>`,
    );
  }
  const qr = paymentQrSource(settings);
  if (qr) {
    blocks.push(
      html`<div class="invoice-payment-qr saved-payment-qr"><img src="${qr}" alt="Payment QR code"><span>Scan to pay</span></div>`,
    );
  }
  return blocks;
}

// document: an Invoice record (or an estimate in its shape); settings: the key/value map; items: the
// document's lines (an empty list draws one row made of the document); words: the total in words; terms:
// the printed terms, those of the settings for the document's type when empty.
export function renderA5Invoice(document, settings, items, words, terms = '') {
  const printedTerms = terms || termsForDocument(settings, document.documentType || 'invoice');
  const elements = a5InvoiceModel(document, settings, items, words, printedTerms).map(drawElement);
  const classes = `invoice-sheet saved-invoice-model${document.documentType === 'estimate' ? ' saved-estimate-model' : ''}`;
  return html`<article class="${classes}">${elements}${itemTable(document, items)}${paymentBlocks(document, settings, items)}</article>`;
}
