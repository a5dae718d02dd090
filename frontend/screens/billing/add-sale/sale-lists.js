// What the Add sale page loads before it draws, and what it makes of it for one sale: whether the sale is
// billed with GST, the rate a new row starts at, and the stock its rows bind to.

import { heldList } from '../../../app/held-lists.js';
import { settingsMap } from '../../../app/state.js';
import { api } from '../../../bridge/api.js';
import { gstModeEnabled } from '../../../domain/gst-mode.js';
import { invoiceItems } from '../../../domain/invoice-items.js';
import { returnInvoiceStock } from './stock-return.js';

function defaultRate(gst, settings) {
  if (!gst) return 0;
  const text = String(settings.default_sales_gst_rate ?? '').trim();
  const rate = Number(text);
  return text === '' || !Number.isFinite(rate) ? 18 : rate;
}

// Loads what the page binds to; null when a list cannot be read (the page on show stays).
export async function loadLists() {
  try {
    const [settings, itemMaster, customers, stock, purchases] = await Promise.all([
      api.settings(),
      heldList('itemMaster'),
      api.customers(),
      heldList('stockItems'),
      heldList('purchases'),
    ]);
    return { settings: settingsMap(settings), itemMaster, customers, stock, purchases };
  } catch {
    return null;
  }
}

// sale: { job, invoice }. An edited invoice keeps its own document type; its rows are shown again, and their
// units are back in the stock they may take.
export function saleSetup(lists, sale) {
  const gst = sale.invoice ? sale.invoice.documentType === 'tax_invoice' : gstModeEnabled(lists.settings);
  // The held list is shared with the item suggestions; an invoice's own rows go back into a copy.
  const stock = sale.invoice ? structuredClone(lists.stock) : lists.stock;
  const savedRows = sale.invoice ? invoiceItems(sale.invoice) : [];
  returnInvoiceStock(stock, lists.purchases, savedRows);
  return { gst, rate: defaultRate(gst, lists.settings), stock, savedRows };
}
