// The built-in A5 landscape form: a 210 × 148 mm sheet of absolutely placed fields, lines and a five-row
// item table, in millimetres. Invoices and estimates print on it. Every text is fitted to its box when the
// sheet is shown (fitText), so a long figure or name prints whole in smaller type rather than cut.

import { formatStoredDate } from '../../../domain/dates.js';
import { documentTypeNames } from '../../../domain/document-types.js';
import { imageSource } from '../../../domain/image-source.js';
import { documentTaxableMinor, formatMoney } from '../../../domain/money.js';
import { multiline, placeOfSupplyText, termsForDocument, totalSavingsMinor } from '../../../print/index.js';
import { html } from '../../../ui/markup.js';
import { a5Rows, formColumns, formRow, formTableHead } from './form-lines.js';
import { gstSplitText, speaksOfGst } from './gst-split.js';
import { bankLines, gstinText, isPresentText, paymentQrSource } from './payment-details.js';

const textOf = (value) => (value === null || value === undefined ? '' : String(value));

const firstText = (...values) => values.find(isPresentText) ?? '';

// The payment blocks stand at x 87 mm (an estimate's QR at 74 mm): the texts beside them end there.
const roomBesidePayment = (document) => (document.documentType === 'estimate' ? 59 : 72);

// The field values of the sheet, by field name.
function a5Fields(document, settings, words, terms) {
  return {
    'business.tagline': textOf(settings.business_tagline),
    'business.name': firstText(settings.business_name) || 'Business Name',
    'business.address': textOf(settings.business_address),
    'business.phone': textOf(settings.business_phone),
    'business.email': textOf(settings.business_email),
    'business.gstin': gstinText(firstText(settings.business_gstin, settings.business_gst_number, settings.gstin)),
    'customer.name': textOf(document.customerName),
    'customer.phone': textOf(document.phone),
    'customer.address': textOf(document.address),
    'customer.gstin': speaksOfGst(document) ? gstinText(document.customerGstin) : '',
    'invoice.place_of_supply': placeOfSupplyText(document),
    'invoice.number': textOf(document.invoiceNumber),
    'invoice.date': formatStoredDate(document.issuedAt),
    'invoice.tax_split': gstSplitText(settings, document),
    'invoice.total': formatMoney(documentTaxableMinor(document)),
    'invoice.tax_total': formatMoney(document.taxMinor ?? 0),
    'invoice.round_off': formatMoney(document.roundOffMinor ?? 0),
    'invoice.amount_payable': formatMoney(document.totalMinor ?? 0),
    'invoice.words': textOf(words),
    'document.terms': textOf(terms),
    // A tax invoice and a proforma say what they are; any other invoice reads "invoice", as drawn.
    'document.title': documentTypeNames(document.documentType)?.sheetTitle ?? 'invoice',
  };
}

// [kind, x, y, w, h, field or {text}, font size, align, bold]
// Every text the owner enters has room to wrap: the shop's address takes up to three lines beside the
// name, the customer's three beside the GSTIN and the place of supply, which a tax invoice must carry and
// which print whole in their own type (the place of a state with a long name on two lines). No box's text
// reaches into another's, and nothing lies below 140 mm or right of 202 mm: printed 4 mm low, every element
// keeps 4 mm from each edge of the paper, inside what a printer can print.
const header = [
  ['text', 15, 3, 180, 5, 'business.tagline', 10, 'center'],
  ['text', 135.275, 10, 66.5, 10, 'business.name', 26, 'right'],
  ['text', 130, 20, 65, 10, 'business.address', 10, 'right'],
  ['text', 130, 30, 65, 5.8, 'business.phone', 12, 'right'],
  ['text', 130, 35.8, 65, 5.8, 'business.email', 12, 'right'],
  ['text', 135, 41.6, 60, 5.8, 'business.gstin', 12, 'right'],
  ['text', 15, 34.432, 65, 6, 'customer.name', 13],
  ['text', 15, 40.432, 37, 5.068, 'customer.phone', 12],
  ['text', 15, 45.5, 65, 8, 'customer.address', 9],
  ['text', 81, 44, 49, 3.5, 'customer.gstin', 9],
  ['text', 81, 47.5, 49, 6, 'invoice.place_of_supply', 9],
  ['text', 15, 24, 60, 7, 'invoice.number', 13],
  ['text', 15, 29.5, 35, 5, 'invoice.date', 12],
  ['text', 81, 34, 45, 10, 'document.title', 26, 'center'],
  ['image', 15, 8, 40, 15, 'business.logo'],
];

// Under the item table (which ends at 98 mm): the words, the tax split, the note on what the prices
// include, the terms, and the totals box with the signatory under it.
function footer(document) {
  const note = { label: 'rate-basis', text: 'Price and Discount include GST; Net rate excludes GST.' };
  return [
    ['text', 15, 126, 98, 13.5, 'document.terms', 10],
    ...totalsGrid(speaksOfGst(document)),
    ['text', 15, 110, 'room', 6, 'invoice.tax_split', 10],
    ...(speaksOfGst(document) ? [['text', 15, 116, 'room', 4, note, 8]] : []),
    ['text', 15, 99, 'room', 7, 'invoice.words', 14],
    ['line', 150, 135, 45, 0.5],
    ['text', 144, 135, 51, 5, { label: 'signatory', text: 'Authorised Signatory' }, 9, 'right'],
  ];
}

// The totals box: one row each for the savings, the taxable amount, the tax, the round-off and the amount
// payable, so that the printed Taxable, Tax and Round Off add up to the printed Amount Payable. A bill
// without GST has no tax row: its net amount and round-off make the amount payable.
function totalsGrid(withTax) {
  const taxed = [
    ['taxable', 'Taxable', 'invoice.total', 5.5, 11],
    ['tax', 'Tax', 'invoice.tax_total', 5.5, 11],
  ];
  const rows = [
    ['discount', 'Discount', 'invoice.discount', 5.5, 11],
    ...(withTax ? taxed : [['net-amount', 'Net Amount', 'invoice.total', 5.5, 11]]),
    ['round-off', 'Round Off', 'invoice.round_off', 5.5, 11],
    ['amount-payable', 'Amount Payable', 'invoice.amount_payable', 6.5, 12, true],
  ];
  const elements = [];
  const first = 100;
  let top = first;
  for (const [label, text, field, height, size, bold = false] of rows) {
    elements.push(
      ['line', 144.237, top, 50.233, 0.5],
      ['text', 145, top, 30.5, height, { label, text }, size, 'left', bold],
      ['text', 175.585, top, 18.884, height, field, size, 'right', bold],
    );
    top += height;
  }
  const height = top - first;
  elements.push(
    ['line', 144.237, top, 50.233, 0.5],
    ['vline', 144.237, first, 0.5, height],
    ['vline', 175.585, first, 0.5, height],
    ['vline', 194.469, first, 0.5, height],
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
  return [...header, ...footer(document)].map(
    ([kind, x, y, width, h, what, fontSize = 11, align = 'left', bold = false]) => {
      const element = { kind, x, y, w: width === 'room' ? room : width, h, fontSize, align, bold };
      if (typeof what === 'string') return { ...element, field: what, value: fields[what] };
      if (what) return { ...element, label: what.label, value: what.text };
      return element;
    },
  );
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
  const columns = formColumns(document);
  const options = { serialSeparator: ', ', rateClass: 'saved-gst-rate' };
  const rows = a5Rows(document, items).map((item, index) => formRow(item, index, columns, options));
  const fill = html`<tr class="invoice-table-fill">${columns.map(() => html`<td></td>`)}</tr>`;
  // The frame keeps the table in its 44 mm: names that wrap onto many lines make all its type smaller.
  return html`<div class="saved-item-box" data-fit="text"><table class="saved-item-table">${formTableHead(columns)}<tbody>${rows}${fill}</tbody></table></div>`;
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
