// The Invoices page: a finder of service jobs to bill, and the recent documents with a payment filter.

import { renderShell } from '../../../app/frame.js';
import { latestOnly, pageShowing } from '../../../app/stale-replies.js';
import { state } from '../../../app/state.js';
import { api } from '../../../bridge/api.js';
import { formatStoredDate } from '../../../domain/dates.js';
import { formatMoney } from '../../../domain/money.js';
import { html, setMarkup, statusBadge } from '../../../ui/markup.js';
import { openInvoiceDialog } from '../invoice/index.js';
import { openCreateBillingDocument } from './create-document-dialog.js';
import { filtered } from './document-request.js';

const errorText = (error) => (error instanceof Error ? error.message : String(error));

const pageMarkup = html`<div class="billing-page">
<section class="panel billing-finder" id="billing-finder">
  <form id="billing-job-form" class="billing-job-form">
    <label>Find service job<input id="billing-job-search" type="search" autocomplete="off" placeholder="Job number, customer, phone or device"></label>
    <button type="submit" id="billing-job-find" class="button">Find jobs</button>
  </form>
  <div id="billing-jobs" class="billing-jobs"></div>
</section>
<section class="panel billing-documents">
  <div class="billing-documents-head">
    <div><p class="eyebrow">RECENT DOCUMENTS</p><h2>Invoices &amp; estimates</h2><p class="muted">Open any document to view, edit, print, or update its payment status.</p></div>
    <label>View by status<select id="invoice-status"><option value="all">All</option><option value="unpaid">Unpaid</option><option value="paid">Paid</option></select></label>
  </div>
  <div class="table-wrap"><table class="billing-table">
    <thead><tr><th>Document</th><th>Customer</th><th>Issued</th><th>Total</th><th>Payment</th></tr></thead>
    <tbody id="invoice-list"><tr><td colspan="5" class="empty">Loading documents…</td></tr></tbody>
  </table></div>
</section>
</div>`;

const messageRow = (text) => html`<tr><td colspan="5" class="empty">${text}</td></tr>`;

// A document row's second line: its type with blanks for "_", and its job number, which never breaks.
const documentKind = (invoice) =>
  html`${invoice.documentType.replaceAll('_', ' ')} · <span class="figure">${invoice.jobNumber}</span>`;

function documentRow(invoice) {
  return html`<tr class="invoice-row" data-job-id="${invoice.jobId}" tabindex="0">
<td><strong class="figure">${invoice.invoiceNumber}</strong><br><small>${documentKind(invoice)}</small></td>
<td>${invoice.customerName}<br><small class="figure">${invoice.phone}</small></td>
<td class="figure">${formatStoredDate(invoice.issuedAt)}</td>
<td class="figure">${formatMoney(invoice.totalMinor)}</td>
<td>${statusBadge(invoice.paymentStatus)}</td></tr>`;
}

function jobButton(job) {
  return html`<button type="button" class="billing-job-option" data-job-id="${job.id}"><span><strong>${job.jobNumber}</strong> ${job.customerName} · ${job.device}</span>${statusBadge(job.status)}<span class="billing-job-go">Create or open →</span></button>`;
}

async function openDocumentOfJob(jobId) {
  try {
    await openInvoiceDialog(await api.jobInvoice(jobId));
  } catch {
    // A failed fetch leaves the click without effect.
  }
}

async function openJob(jobId) {
  let job;
  try {
    job = await api.jobDetail(jobId);
  } catch {
    return;
  }
  if (job.invoiceNumber) await openDocumentOfJob(job.id);
  else openCreateBillingDocument(job);
}

export async function showBilling() {
  const showing = pageShowing();
  const loads = latestOnly(showing);
  renderShell(pageMarkup);
  const list = document.getElementById('invoice-list');
  const filter = document.getElementById('invoice-status');
  const results = document.getElementById('billing-jobs');
  const finder = document.getElementById('billing-finder');
  const searches = latestOnly(results);
  let invoices = null;

  const drawList = () => {
    if (!invoices) return;
    const shown = filtered(invoices, filter.value);
    setMarkup(list, shown.length ? shown.map(documentRow) : messageRow('No documents match this status.'));
  };
  const load = async () => {
    const ticket = loads.next();
    try {
      const answer = await api.invoices();
      if (!ticket.current()) return;
      invoices = answer;
      drawList();
    } catch (error) {
      if (ticket.current()) setMarkup(list, messageRow(errorText(error)));
    }
  };

  filter.addEventListener('change', drawList);
  list.addEventListener('click', (event) => {
    const row = event.target.closest('.invoice-row');
    if (row) openDocumentOfJob(Number(row.dataset.jobId));
  });
  list.addEventListener('keydown', (event) => {
    const row = event.target.closest('.invoice-row');
    if (row && event.key === 'Enter') openDocumentOfJob(Number(row.dataset.jobId));
  });

  document.getElementById('billing-job-form').addEventListener('submit', async (event) => {
    event.preventDefault();
    const ticket = searches.next();
    setMarkup(results, html`<p class="muted">Searching…</p>`);
    try {
      const jobs = await api.searchJobs(document.getElementById('billing-job-search').value);
      if (!ticket.current()) return;
      setMarkup(
        results,
        jobs.length ? jobs.map(jobButton) : html`<p class="muted">No matching service jobs found.</p>`,
      );
    } catch (error) {
      if (ticket.current()) setMarkup(results, html`<p class="form-message">${errorText(error)}</p>`);
    }
  });
  results.addEventListener('click', (event) => {
    const button = event.target.closest('.billing-job-option');
    if (button) openJob(Number(button.dataset.jobId));
  });

  // A click outside the finder closes its results; the listener goes with the page.
  const closeResults = (event) => {
    if (!finder.isConnected) {
      document.removeEventListener('click', closeResults);
      return;
    }
    if (!finder.contains(event.target)) results.replaceChildren();
  };
  document.addEventListener('click', closeResults);

  state.pageRefresher = load; // after renderShell, which clears it
  await load();
}
