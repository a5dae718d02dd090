// Save on the Add sale page: the rows checked as they are, the stock checked as it is now, the sale saved
// (save-sequence.js), and what the page shows afterwards.

import { api } from '../../../bridge/api.js';
import { stockRows } from '../../../domain/invoice-items.js';
import { dropReview } from '../../../domain/outsource-review.js';
import { saleInvoiceRequest } from '../../../domain/sale-rows.js';
import { confirmAction } from '../../../ui/dialogs.js';
import { showNotice } from '../../../ui/notices.js';
import { lockSubmit } from '../../../ui/submit-lock.js';
import { typingSaved } from '../../../ui/unsaved-input.js';
import { openInvoiceDialog } from '../invoice/index.js';
import { typeChange } from './edited-document.js';
import { itemsIssuedWithoutHsn, rowWithoutHsn, rowsMessage, stockMessage } from './sale-checks.js';
import { customerOf } from './sale-customer.js';
import { reusableDraft, saveSale } from './save-sequence.js';
import { returnInvoiceStock } from './stock-return.js';

export const errorText = (error) => (error instanceof Error ? error.message : String(error));

// The request for a job id (null before a direct sale's job exists), from the rows as they are now.
function requestFigures(page) {
  const lines = page.rows.saleLines();
  return (jobId) =>
    saleInvoiceRequest(lines, {
      jobId,
      gstEnabled: page.gst,
      roundOff: page.roundOff.value,
      paymentStatus: page.form.elements.namedItem('paymentStatus').value,
      invoice: page.sale.invoice,
    });
}

// The rows' own refusal, shown as a notice, the field it names marked; '' when the rows may be stored.
function refuseRows(page, saleRows) {
  const withoutHsn = itemsIssuedWithoutHsn(page.sale.invoice);
  const refusal = rowsMessage(saleRows, page.taxInvoice, withoutHsn);
  const hsnRow = page.taxInvoice ? rowWithoutHsn(saleRows, withoutHsn) : 0;
  if (hsnRow) page.rows.markHsn(hsnRow, refusal);
  if (refusal) showNotice(refusal, 'error');
  return refusal;
}

// Whether the owner lets Save change the edited document's type, when it would.
async function typeChangeAllowed(page) {
  const change = page.sale.invoice ? typeChange(page.sale.invoice, page.gstNow) : null;
  return !change || confirmAction(change.question);
}

// The stock as it is now, with the units of the invoice this save replaces back in it.
async function currentStock(page, customer) {
  const { sale } = page;
  const draft = sale.invoice ? null : reusableDraft(sale.draft, customer);
  const ownInvoice = sale.invoice ?? draft?.invoice ?? null;
  const fresh = await api.stockItems();
  if (ownInvoice) returnInvoiceStock(fresh, page.lists.purchases, stockRows(ownInvoice.description));
  return fresh;
}

// After a save the invoice opens; a direct sale starts afresh on the stock as it now is.
async function showSaved(page, invoice, updating) {
  // What stays on the page is saved now: Escape leaves it without asking.
  typingSaved(page.form);
  if (!page.direct) {
    // From here on the page edits the saved invoice, so a further Save updates it and returns its rows to
    // the stock it checks against.
    page.sale.invoice = invoice;
    page.showHeading();
  }
  try {
    await openInvoiceDialog(invoice);
  } catch {
    // The invoice is saved; the notice below says so even when its dialog cannot open.
  }
  showNotice(updating ? 'Invoice changes saved.' : `Invoice ${invoice.invoiceNumber} created.`);
  if (!page.direct) return;
  try {
    page.rows.setStock(await api.stockItems());
  } catch {
    // The old list stays; the stock check before the next save reads the list again.
  }
  page.rows.fillRows([]);
}

async function saveChecked(page, customer, { saleRows, grandTotalMinor, figures }) {
  const { sale } = page;
  const shortage = stockMessage(saleRows, await currentStock(page, customer));
  if (shortage) return showNotice(shortage, 'error');
  const updating = sale.invoice !== null;
  const invoice = await saveSale(
    api,
    {
      invoice: sale.invoice,
      jobId: sale.job?.id ?? null,
      draft: sale.draft,
      customer,
      grandTotalMinor,
      request: (jobId) => figures(jobId).request,
    },
    (kept) => (sale.draft = kept),
  );
  if (sale.job) dropReview(sessionStorage, sale.job.id);
  await showSaved(page, invoice, updating);
}

// page: { form, sale ({ job, invoice, draft }), direct, gst, gstNow, taxInvoice, lists, rows (the row
// controller), roundOff (its field), recompute(), showHeading() }.
export async function submitSale(page) {
  page.rows.commitSerials();
  page.rows.clearHsnMarks();
  page.recompute();
  if (!page.form.reportValidity()) return;
  const customer = customerOf(page.form);
  const figures = requestFigures(page);
  const { rows: saleRows, grandTotalMinor } = figures(null);
  if (refuseRows(page, saleRows)) return;

  // Locked while the question is open too, so that a second Save asks nothing more.
  const unlock = lockSubmit(page.form);
  if (!unlock) return;
  try {
    // Declined, nothing is stored and the page stays as it is.
    if (!(await typeChangeAllowed(page))) return;
    await saveChecked(page, customer, { saleRows, grandTotalMinor, figures });
  } catch (error) {
    showNotice(errorText(error), 'error');
  } finally {
    unlock();
  }
}
