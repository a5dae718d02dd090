// Which sheet a document dialog draws on each paper (`domain/invoice-papers.js`): a stored custom layout that
// parses, else the built-in form of that paper.

import { papers } from '../../../domain/invoice-papers.js';
import { parseJsonArray } from '../../../domain/json.js';
import { invoiceItems, saleRowList } from '../../../domain/invoice-items.js';
import { defaultInvoiceLayoutJson, parseLayout, renderInvoiceLayout, termsForDocument } from '../../../print/index.js';
import { renderA4Invoice } from './a4-invoice.js';
import { renderA5Invoice } from './a5-invoice.js';
import { amountInWords } from './amount-in-words.js';

// The print rule of a dialog's sheet: the paper's page without a margin, every sheet carrying its own (the
// flowing A4 form is laid out into pages that keep its 12 mm at top and bottom). The margin must win over
// the style sheet's A4 page with its margins, which WebKit otherwise keeps beside this rule.
export const pageRule = (paper) => `@page{size:${papers[paper].pageSize};margin:0!important}`;

// The height of a page of the flowing A4 form: a little under the paper's 297 mm, since a sheet of exactly
// the page's height spills a blank page in WebKit.
export const flowingPageHeightMm = 296;

const storedText = (value) => (typeof value === 'string' ? value : '');

// The lines an invoice prints: its own, or the one made of it when the description is plain text.
export const invoiceLineCount = (invoice) => invoiceItems(invoice).length;

export const estimateLineCount = (estimate) => parseJsonArray(estimate.itemsJson).length;

// The markup of an invoice on a paper. A custom layout prints the invoice's lines, or its one line made of
// the invoice when the description is plain text; the built-in forms make that row themselves. `builtIn`
// passes over a stored layout.
export function invoiceSheet(paper, invoice, settings, builtIn = false) {
  const words = amountInWords(invoice.totalMinor);
  const layout = builtIn ? '' : storedText(settings[`custom_print_invoice_${paper}`]);
  if (layout && parseLayout(layout))
    return renderInvoiceLayout(layout, invoice, settings, invoiceItems(invoice), words);
  const items = saleRowList(invoice.description);
  const terms = termsForDocument(settings, invoice.documentType);
  return paper === 'a4'
    ? renderA4Invoice(invoice, settings, items, words, terms)
    : renderA5Invoice(invoice, settings, items, words);
}

// An estimate in the shape of the invoice the forms and layouts read.
function estimateDocument(estimate) {
  return {
    invoiceNumber: estimate.estimateNumber,
    documentType: 'estimate',
    customerName: estimate.customerName,
    phone: estimate.phone,
    description: estimate.itemsJson,
    subtotalMinor: estimate.totalMinor,
    discountMinor: 0,
    roundOffMinor: 0,
    taxMinor: 0,
    totalMinor: estimate.totalMinor,
    paymentStatus: 'unpaid',
    issuedAt: estimate.createdAt,
  };
}

// The markup of an estimate on a paper. Without a layout of its own an estimate prints on A4 through the
// built-in A4 layout document; the flowing A4 form serves when the stored text is no valid layout, or when
// `builtIn` passes over the layouts.
export function estimateSheet(paper, estimate, settings, builtIn = false) {
  const document = estimateDocument(estimate);
  const items = parseJsonArray(estimate.itemsJson);
  const words = amountInWords(estimate.totalMinor);
  const stored = storedText(settings[`custom_print_estimate_${paper}`]);
  const layout = builtIn ? '' : paper === 'a4' && stored === '' ? defaultInvoiceLayoutJson : stored;
  if (layout && parseLayout(layout)) return renderInvoiceLayout(layout, document, settings, items, words);
  const terms = termsForDocument(settings, 'estimate');
  const render = paper === 'a4' ? renderA4Invoice : renderA5Invoice;
  return render(document, settings, items, words, terms);
}
