// The printouts drawn from layout documents: invoices and estimates, job cards, and the sample of the Print
// sub-page. Callers render only documents that parseLayout accepts and print their built-in forms
// otherwise; an invalid document gives an empty text here.

import { itemTableColumns, itemTableWidths, totalSavingsMinor } from '../domain/document-lines.js';
import { saleRowList } from '../domain/invoice-items.js';
import { html } from '../ui/markup.js';
import { discountDetailsAppendix } from './appendices.js';
import { invoiceFields, jobCardFields } from './document-fields.js';
import { layoutElements, layoutSheet, parseLayout } from './layout-document.js';
import { drawLayout } from './layout-render.js';

// An A5 landscape sheet prints invoices with compact item rows.
export function isCompactA5(layout) {
  const { orientation, width, height } = layoutSheet(layout);
  return orientation === 'landscape' && Math.abs(width - 210) < 1 && Math.abs(height - 148) < 2;
}

// The lines the document itself holds. An invoice whose description is plain text is printed with one line
// made of the invoice (invoiceItems), whose price is the subtotal and whose total has the discount taken
// off: that line's "discount" is the document's discount again, so it saves the customer nothing more.
function savedLines(invoice, items) {
  return saleRowList(invoice.description).length > 0 ? items : [];
}

// An invoice or estimate (an Invoice record; an estimate in its shape) with its lines (invoiceItems) and
// its amount in words. Its tables always print the standard item columns.
export function renderInvoiceLayout(text, invoice, settings, items, words) {
  const layout = parseLayout(text);
  if (!layout) return '';
  const lines = savedLines(invoice, items);
  const fields = invoiceFields(invoice, settings, totalSavingsMinor(lines, invoice.discountMinor), words);
  const sheet = drawLayout(layout, fields, items, {
    compact: isCompactA5(layout),
    tables: { headers: itemTableColumns, columnWidths: itemTableWidths },
  });
  return html`${sheet}${discountDetailsAppendix(lines, invoice.discountMinor)}`;
}

// A job card from the job's detail record: no lines, so a table shows its headers and its empty rows.
export function renderJobCardLayout(text, job, settings) {
  const layout = parseLayout(text);
  return layout ? drawLayout(layout, jobCardFields(job, settings), []) : '';
}

const sampleLine = {
  item: 'Sample item',
  serial: 'SN001',
  hsn: '9987',
  qty: 1,
  rateMinor: 10000,
  gstMinor: 1800,
  totalMinor: 11800,
};

// The document with every field showing its own key in square brackets and one sample line. Images are
// given their bracketed key as source, so they show as broken images where the real ones would go.
export function previewLayout(text) {
  const layout = parseLayout(text);
  if (!layout) return '';
  const fields = Object.create(null);
  for (const { field } of layoutElements(layout)) if (field !== null) fields[field] = `[${field}]`;
  return drawLayout(layout, fields, [sampleLine], { imageSource: (value) => value });
}
