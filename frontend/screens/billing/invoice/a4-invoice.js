// The built-in A4 portrait form: a flowing sheet, 210 mm wide and at least one page high, that prints
// every line of the document. Once drawn, the dialog lays it out into A4 pages (layOutPages), the item
// table's header row on every page.

import { formatStoredDate } from '../../../domain/dates.js';
import { documentTypeNames } from '../../../domain/document-types.js';
import { imageSource } from '../../../domain/image-source.js';
import { documentTaxableMinor, formatMoney } from '../../../domain/money.js';
import { multiline, placeOfSupplyText, termsForDocument, totalSavingsMinor } from '../../../print/index.js';
import { html } from '../../../ui/markup.js';
import { a4Rows, formColumns, formRow, formTableHead, rowsTotalMinor } from './form-lines.js';
import { gstSplitText, speaksOfGst } from './gst-split.js';
import { gstinText, isPresentText, paymentQrSource } from './payment-details.js';

function brand(settings) {
  const name = isPresentText(settings.business_name) ? settings.business_name : 'Business Name';
  const logo = imageSource(settings.business_logo);
  const contact = [settings.business_phone, settings.business_email].filter(isPresentText).join(' ');
  const gstin = gstinText(settings.business_gstin);
  return html`<div class="sales-print-brand">${logo ? html`<img src="${logo}" alt="Business logo">` : ''}<div class="sales-print-business"><h1>${name}</h1><p class="business-print-tagline">${settings.business_tagline ?? ''}</p><p>${multiline(settings.business_address ?? '')}<br>${contact}${gstin ? html`<br>${gstin}` : ''}</p></div></div>`;
}

function customer(document) {
  const lines = [html`<strong>${document.customerName ?? ''}</strong>`, html`${document.phone ?? ''}`];
  if (isPresentText(document.address)) lines.push(multiline(document.address));
  const gstin = speaksOfGst(document) ? gstinText(document.customerGstin) : '';
  if (gstin) lines.push(gstin);
  const supply = placeOfSupplyText(document);
  if (supply) lines.push(supply);
  if (isPresentText(document.paymentStatus)) lines.push(html`Payment: ${document.paymentStatus.toUpperCase()}`);
  return html`<div class="sales-print-customer">${lines.map((line) => html`<div>${line}</div>`)}</div>`;
}

function itemTable(document, rows) {
  const columns = formColumns(document);
  const options = { serialSeparator: html`<br>`, rateClass: 'sales-print-gst-rate' };
  const body = rows.map((item, index) => formRow(item, index, columns, options));
  const foot = html`<tr><td colspan="${columns.length - 1}">Total</td><td class="figure-cell" data-fit="text">${formatMoney(rowsTotalMinor(rows))}</td></tr>`;
  return html`<table class="sales-print-table">${formTableHead(columns)}<tbody>${body}</tbody><tfoot>${foot}</tfoot></table>`;
}

function paymentLines(settings) {
  const lines = [
    ['', settings.bank_name],
    ['A/C: ', settings.bank_account_number],
    ['IFSC: ', settings.bank_ifsc],
    ['UPI: ', settings.business_upi_id],
  ].filter(([, value]) => isPresentText(value));
  return lines.length
    ? html`<p class="sales-print-payment">${lines.map(([label, value], index) => html`${index ? html`<br>` : ''}${label}${value}`)}</p>`
    : '';
}

// The totals, so that Taxable, GST and Round Off add up to the Grand Total; a bill without GST has no GST
// row, its net amount and round-off making the total.
function totalRows(document, savingsMinor) {
  const net = documentTaxableMinor(document);
  const gst = speaksOfGst(document);
  return [
    ['Discount', savingsMinor],
    [gst ? 'Taxable' : 'Net Amount', net],
    ...(gst ? [['GST', document.taxMinor ?? 0]] : []),
    ['Round Off', document.roundOffMinor ?? 0],
    ['Grand Total', document.totalMinor ?? 0],
  ];
}

function bottom(document, settings, savingsMinor, words) {
  const qr = paymentQrSource(settings);
  const note = speaksOfGst(document)
    ? html`<small class="print-rate-basis">Price and Discount include GST; Net rate excludes GST.</small>`
    : '';
  const left = html`<div class="sales-print-notes"><p class="invoice-savings">You saved ${formatMoney(savingsMinor)}</p><p class="sales-print-words">${words ?? ''}</p><p class="sales-print-split">${gstSplitText(settings, document)}</p>${note}${qr ? html`<img class="sales-print-qr" src="${qr}" alt="Payment QR code">` : ''}${paymentLines(settings)}</div>`;
  const totals = totalRows(document, savingsMinor).map(
    ([label, minor]) =>
      html`<div class="sales-print-total-row"><span>${label}</span><span>${formatMoney(minor)}</span></div>`,
  );
  return html`<div class="sales-print-bottom">${left}<div class="sales-print-totals">${totals}</div></div>`;
}

// The same arguments and result as renderA5Invoice: one article holding the whole form.
export function renderA4Invoice(document, settings, items, words, terms = '') {
  const printedTerms = terms || termsForDocument(settings, document.documentType || 'invoice');
  const rows = a4Rows(document, items);
  const savingsMinor = totalSavingsMinor(items, document.discountMinor ?? 0);
  const title = documentTypeNames(document.documentType)?.sheetTitle ?? 'Invoice';
  const name = isPresentText(settings.business_name) ? settings.business_name : 'Business Name';
  const termsSection = printedTerms
    ? html`<section class="sales-print-terms"><h3>Terms &amp; Conditions</h3><p>${multiline(printedTerms)}</p></section>`
    : '';
  // Each page after the first names the document and the page (layOutPages).
  const runningHead = html`<p class="sales-print-continued" data-running-head="">${document.invoiceNumber ?? ''} · <span data-page-of=""></span></p>`;
  return html`<article class="invoice-sheet sales-a4-flow">${runningHead}${brand(settings)}<h2>${title}</h2><div class="sales-print-reference"><strong>${document.invoiceNumber ?? ''}</strong><span>${formatStoredDate(document.issuedAt)}</span></div>${customer(document)}${itemTable(document, rows)}${bottom(document, settings, savingsMinor, words)}${termsSection}<div class="sales-print-signature">For ${name}<br><br>Authorised Signatory</div></article>`;
}
