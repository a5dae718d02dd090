// How other screens reach the sale screen: the sale of a job (or the edit of its invoice), the edit of an
// invoice from its dialog, and the outsourced-work review that leads to the sale of a job. The screen
// registers them as the frame's openers; the job dialog and the invoice dialog call those.

import { showAddSale } from './sale-page.js';

export { openAddSaleForJob } from './job-sale.js';
export { openOutsourceInvoiceReview } from './outsource-review.js';
export { showAddSale } from './sale-page.js';

// From the invoice dialog: the dialog goes and the invoice's items open for editing.
export function editInvoice(invoice, dialog) {
  dialog.remove();
  return showAddSale({ invoice });
}
