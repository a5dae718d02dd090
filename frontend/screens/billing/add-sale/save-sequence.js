// The commands of one sale save, in order, with what a retry needs to bill once and take stock once.
//
// A direct sale is three commands (placeholder job, invoice, status "delivered") that are not one
// transaction. The job and the invoice made by an attempt are kept in `draft` until the last command
// succeeds; a retry for the same customer reuses them: the invoice is updated with the rows as they are now
// and the missing status change is sent. A sale for a job (or an invoice) sends one command.

const customerKey = (customer) => `${customer.customerName.trim()}\n${customer.phone.trim()}`;

function placeholderJobRequest(customer, grandTotalMinor) {
  const request = {
    customerName: customer.customerName,
    phone: customer.phone,
    deviceType: 'Direct Sale',
    issueDescription: 'Direct sales invoice',
    priority: 'normal',
    estimatedCostMinor: grandTotalMinor,
  };
  if (customer.address.trim() !== '') request.address = customer.address;
  return request;
}

// The draft of an earlier direct-sale attempt that this one may reuse: only for the same customer.
export function reusableDraft(draft, customer) {
  return draft && draft.key === customerKey(customer) ? draft : null;
}

// sale: { invoice (the invoice being updated, or null), jobId (null for a direct sale), draft (the
// direct sale's earlier attempt, or null), customer, grandTotalMinor, request(jobId) → CreateInvoiceRequest }.
// `keepDraft(draft)` is told of every step made, so a failure leaves the page knowing what exists.
// Resolves with the saved invoice; rejects with the failed command's error.
export async function saveSale(api, sale, keepDraft) {
  if (sale.invoice) return api.updateInvoice(sale.invoice.id, sale.request(sale.invoice.jobId));
  if (sale.jobId !== null) return api.createInvoice(sale.request(sale.jobId));

  let draft = reusableDraft(sale.draft, sale.customer);
  if (!draft) {
    const job = await api.createJob(placeholderJobRequest(sale.customer, sale.grandTotalMinor));
    draft = { key: customerKey(sale.customer), job, invoice: null };
    keepDraft(draft);
  }
  const request = sale.request(draft.job.id);
  const invoice = draft.invoice ? await api.updateInvoice(draft.invoice.id, request) : await api.createInvoice(request);
  draft = { ...draft, invoice };
  keepDraft(draft);
  await api.updateJobStatus({ jobId: draft.job.id, status: 'delivered' });
  keepDraft(null);
  return invoice;
}
