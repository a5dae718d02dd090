// How other screens reach the sale screen: the sale of a job (or the edit of its invoice), the edit of an
// invoice from its dialog, and the outsourced-work review that leads to the sale of a job.

import { api } from '../../../bridge/api.js';
import { showNotice } from '../../../ui/notices.js';
import { showAddSale } from './sale-page.js';

export { openOutsourceInvoiceReview } from './outsource-review.js';
export { showAddSale } from './sale-page.js';
export { returnInvoiceStock } from './stock-return.js';

// job: a JobDetail. A job with an invoice opens that invoice's items for editing.
export async function openAddSaleForJob(job) {
  if (!job.invoiceNumber) return showAddSale({ job });
  try {
    return await showAddSale({ job, invoice: await api.jobInvoice(job.id) });
  } catch (error) {
    showNotice(error instanceof Error ? error.message : String(error), 'error');
  }
}

// From the invoice dialog: the dialog goes and the invoice's items open for editing.
export function editInvoice(invoice, dialog) {
  dialog.remove();
  return showAddSale({ invoice });
}
