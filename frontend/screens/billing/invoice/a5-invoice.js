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
import { a5Rows, joinedSerials, rowCells } from './form-lines.js';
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
    'customer.gstin': isPresentText(document.customerGstin) ? `GSTIN: ${document.customerGstin}` : '',
    'invoice.place_of_supply': placeOfSupplyText(document),
    'invoice.number': textOf(document.invoiceNumber),
    'invoice.date': formatStoredDate(document.issuedAt),
    'invoice.tax_split': gstSplitText(settings, document),
    'invoice.total': formatMoney(subtotal - discount),
    'invoice.tax_total': formatMoney(document.taxMinor ?? 0),
    'invoice.amount_payable': formatMoney(document.totalMinor ?? 0),
    'invoice.words': textOf(words),
    'document.terms': textOf(terms),
    'document.title': titles[document.documentType] ?? 'invoice',
  };
}

// [kind, x, y, w, h, field or {text}, font size, align, bold]
const placements = [
  ['text', 15, 3, 180, 5, 'business.tagline', 10, 'center'],
  ['text', 135.275, 10, 66.5, 10, 'business.name', 26, 'right'],
  // The address is drawn at 10 px on one line, smaller where it is long.
  ['text', 130, 20, 65, 10, 'business.address', 10, 'right'],
  ['text', 150, 26, 45, 10, 'business.phone', 12, 'right'],
  ['text', 150, 32, 45, 10, 'business.email', 12, 'right'],
  ['text', 135, 38, 60, 10, 'business.gstin', 12, 'right'],
  ['text', 15, 34.432, 50, 6, 'customer.name', 13],
  ['text', 15, 40.432, 37, 6, 'customer.phone', 12],
  ['text', 15, 45.5, 58, 5, 'customer.gstin', 9],
  ['text', 75, 45.5, 60, 5, 'invoice.place_of_supply', 9],
  ['text', 15, 24, 60, 7, 'invoice.number', 13],
  ['text', 15, 29.5, 35, 5, 'invoice.date', 12],
  ['text', 15, 130, 98, 14, 'document.terms', 10],
  ['text', 81, 34, 45, 10, 'document.title', 26, 'center'],
  ['line', 144, 104, 51, 0.5],
  ['line', 144.237, 112, 50.233, 0.5],
  ['line', 144.237, 120, 50.233, 0.5],
  ['line', 144.237, 128, 50.233, 0.5],
  ['line', 144.237, 136, 50.233, 0.5],
  ['vline', 144.237, 104, 0.5, 32],
  ['vline', 175.585, 104, 0.5, 32],
  ['vline', 194.469, 104, 0.5, 32],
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
  ['text', 175.585, 105.5, 18.884, 6.5, 'invoice.total', 11, 'right'],
  ['text', 175.585, 114.5, 18.884, 5.5, 'invoice.tax_total', 11, 'right'],
  ['text', 175.585, 121.5, 18.884, 6.5, 'invoice.discount', 11, 'right'],
  ['text', 145, 106.5, 19.5, 6, { label: 'taxable', text: 'Taxable' }, 11],
  ['text', 145, 114.099, 15, 6, { label: 'tax', text: 'Tax' }, 11],
  ['text', 145, 123, 20, 6, { label: 'discount', text: 'Discount' }, 11],
  ['text', 145, 130.5, 27, 6.5, { label: 'amount-payable', text: 'Amount Payable' }, 12, 'left', true],
  ['text', 175.585, 130, 18.884, 6, 'invoice.amount_payable', 12, 'right', true],
  ['text', 15, 103, 'room', 7, 'invoice.words', 14],
  ['image', 15, 8, 40, 15, 'business.logo'],
];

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
const figureFields = new Set(['invoice.total', 'invoice.tax_total', 'invoice.discount', 'invoice.amount_payable']);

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
