// What the Add sale page loads before it draws, and what it makes of it for one sale: whether the sale is
// billed with GST, the rate a new row starts at, and the stock its rows bind to.

import { heldList } from '../../../app/held-lists.js';
import { settingsMap } from '../../../app/state.js';
import { api } from '../../../bridge/api.js';
import { defaultSalesRatePercent, gstModeEnabled } from '../../../domain/gst-mode.js';
import { invoiceItems, stockRows } from '../../../domain/invoice-items.js';
import { editsWithGst, savedDocumentType } from './edited-document.js';
import { returnInvoiceStock, stockCopyFor } from './stock-return.js';

// Loads what the page binds to; null when a list cannot be read (the page on show stays). The back end runs
// one command at a time in the order sent, so the largest lists go first: the purchases' long hand-off to the
// page then runs beside the back end's work on the rest, instead of after it.
export async function loadLists() {
  try {
    const [purchases, stock, settings, itemMaster, customers] = await Promise.all([
      heldList('purchases'),
      heldList('stockItems'),
      api.settings(),
      heldList('itemMaster'),
      api.customers(),
    ]);
    return { settings: settingsMap(settings), itemMaster, customers, stock, purchases };
  } catch {
    return null;
  }
}

// sale: { job, invoice }. An edited invoice is edited as Save will store it (edited-document.js), with or
// without GST; its rows are shown again, and their units are back in the stock they may take. `gstNow` is
// the GST mode of the settings, `taxInvoice` whether Save stores a tax invoice, which needs an HSN code on
// every row.
export function saleSetup(lists, sale) {
  const gstNow = gstModeEnabled(lists.settings);
  const gst = sale.invoice ? editsWithGst(sale.invoice, gstNow) : gstNow;
  const taxInvoice = sale.invoice ? savedDocumentType(sale.invoice, gstNow) === 'tax_invoice' : gstNow;
  const savedRows = sale.invoice ? invoiceItems(sale.invoice) : [];
  // The held list is shared with the item suggestions; an invoice's own rows go back into a copy.
  const sold = sale.invoice ? stockRows(sale.invoice.description) : [];
  const stock = sale.invoice ? stockCopyFor(lists.stock, sold) : lists.stock;
  returnInvoiceStock(stock, lists.purchases, sold);
  return { gst, gstNow, taxInvoice, rate: gst ? defaultSalesRatePercent(lists.settings) : 0, stock, savedRows };
}
