// The Add sale page: a direct sale, the sale of a job, or the edit of an invoice's items. Rows bind to the
// stock's purchase batches and serial numbers (row-controller.js); the page checks the stock again before it
// saves (sale-submit.js).

import { renderShell } from '../../../app/frame.js';
import { navigate, switchPage } from '../../../app/navigation.js';
import { openWith } from '../../../app/openers.js';
import { pageShowing } from '../../../app/stale-replies.js';
import { api } from '../../../bridge/api.js';
import { formatMoney } from '../../../domain/money.js';
import { readReview } from '../../../domain/outsource-review.js';
import { showNotice } from '../../../ui/notices.js';
import { amountInWords, openInvoiceDialog } from '../invoice/index.js';
import { typeChange } from './edited-document.js';
import { savedLine } from './row-figures.js';
import { rowController } from './row-controller.js';
import { bindCustomers, customerNames } from './sale-customer.js';
import { loadLists, saleSetup } from './sale-lists.js';
import { pageMarkup } from './sale-markup.js';
import { errorText, submitSale } from './sale-submit.js';
import { saleTotals } from './sale-totals.js';

function showTotals({ taxableMinor, gstMinor, grandMinor, savedMinor }) {
  document.getElementById('direct-sale-taxable').textContent = formatMoney(taxableMinor);
  document.getElementById('direct-sale-gst').textContent = formatMoney(gstMinor);
  document.getElementById('direct-sale-total').textContent = formatMoney(grandMinor);
  document.getElementById('direct-sale-words').textContent = amountInWords(grandMinor);
  document.getElementById('direct-sale-saved').textContent = savedLine(savedMinor);
}

// An edited invoice's heading says, while Save would change the document's type, what it becomes.
function showHeading(heading, sale, gstNow) {
  if (sale.invoice) heading.textContent = `Edit invoice ${sale.invoice.invoiceNumber}`;
  else if (sale.job) heading.textContent = `Add sale · ${sale.job.jobNumber}`;
  const change = sale.invoice ? typeChange(sale.invoice, gstNow) : null;
  const line = document.getElementById('direct-sale-type-change');
  line.textContent = change?.notice ?? '';
  line.hidden = !change;
}

// Clear empties the rows; a job's or an invoice's customer stays.
function clearSale(page) {
  const { form } = page;
  const kept = customerNames.map((name) => [name, form.elements.namedItem(name).value]);
  form.reset();
  if (!page.direct) for (const [name, value] of kept) form.elements.namedItem(name).value = value;
  form.elements.namedItem('paymentStatus').value = 'unpaid';
  page.rows.fillRows([]);
  page.roundOff.value = '0.00';
  page.recompute();
}

function bindControls(page) {
  document.getElementById('direct-sale-add-row').addEventListener('click', () => page.rows.addBlankRow());
  page.roundOff.addEventListener('input', page.recompute);
  document.getElementById('direct-sale-clear').addEventListener('click', () => clearSale(page));
  document.getElementById('sales-context-back')?.addEventListener('click', () => goBack(page.sale));
  page.form.addEventListener('submit', (event) => {
    event.preventDefault();
    return submitSale(page);
  });
}

// options: {}, {job}, {job, invoice} or {invoice}.
async function drawAddSale(options = {}) {
  const showing = pageShowing();
  const lists = await loadLists();
  if (!lists || !showing.current()) return;
  const sale = {
    job: options.job ?? null,
    invoice: options.invoice ?? null,
    draft: null, // the direct sale's unfinished attempt (save-sequence.js)
  };
  const { gst, gstNow, taxInvoice, rate, stock, savedRows } = saleSetup(lists, sale);
  const direct = !sale.job && !sale.invoice;

  renderShell(pageMarkup(sale));
  const form = document.getElementById('direct-sale-form');
  const roundOff = document.getElementById('direct-sale-round');
  const recompute = () => showTotals(saleTotals(rows.refreshRows(), roundOff.value));
  const rows = rowController({
    form,
    rows: document.getElementById('direct-sale-rows'),
    sale,
    gst,
    rate,
    lists,
    stock,
    changed: recompute,
  });
  const heading = document.querySelector('.direct-sale-heading');
  const page = {
    form,
    sale,
    direct,
    gst,
    gstNow,
    taxInvoice,
    lists,
    rows,
    roundOff,
    recompute,
    showHeading: () => showHeading(heading, sale, gstNow),
  };
  page.showHeading();
  bindCustomers(form, lists.customers, direct);

  rows.fillRows(savedRows);
  // The outsourced work reviewed for this job goes in as one service line.
  const review = sale.job ? readReview(sessionStorage, sale.job.id) : null;
  if (review) rows.addServiceLine(review);
  bindControls(page);
}

async function goBack(sale) {
  if (sale.job) {
    navigate('dashboard');
    openWith('job-detail', sale.job.id);
    return;
  }
  navigate('billing');
  try {
    await openInvoiceDialog(await api.jobInvoice(sale.invoice.jobId));
  } catch (error) {
    showNotice(errorText(error), 'error');
  }
}

// Shows the page without a back-stack entry.
export function showAddSale(options = {}) {
  return switchPage('add-sale', () => drawAddSale(options));
}

export const showDirectSale = () => drawAddSale({});
