// The Estimates page: a quotation for a customer without a service job (customer, item lines, total),
// saved and shown in the estimate dialog, beside the list of saved estimates.

import './estimates.css';
import { renderShell } from '../../../app/frame.js';
import { registerScreen } from '../../../app/registry.js';
import { latestOnly, pageShowing } from '../../../app/stale-replies.js';
import { state } from '../../../app/state.js';
import { api } from '../../../bridge/api.js';
import { provideRequestFields } from '../../../bridge/request-fields.js';
import { formatMoney, rupeeField } from '../../../domain/money.js';
import { parseJsonArray } from '../../../domain/json.js';
import { html, insertMarkup, setMarkup } from '../../../ui/markup.js';
import { showNotice } from '../../../ui/notices.js';
import { lockSubmit } from '../../../ui/submit-lock.js';
import { attachRowDelete } from '../../../ui/trade-rows.js';
import { typingSaved } from '../../../ui/unsaved-input.js';
import { errorText } from '../invoice/document-dialog.js';
import { openEstimateDialog } from './estimate-dialog.js';
import {
  estimateItems,
  estimateLine,
  estimateRequest,
  estimateTotalMinor,
  matchingEstimates,
  minimumRows,
  rowsOfEstimate,
} from './estimate-lines.js';

const createLabel = 'Save & Preview Estimate';

function pageMarkup(customers) {
  const options = customers.map(
    (customer) => html`<option value="${customer.name}" label="${customer.phone}"></option>`,
  );
  return html`<div class="estimate-page independent-estimate">
  <form id="estimate-form" class="panel">
    <div class="panel-heading"><div><h2>Create Estimate</h2><p>Independent estimate—no service job is required and GST is not calculated.</p></div></div>
    <div class="form-grid">
      <label>Customer name*<input name="customerName" required autocomplete="off" list="estimate-customer-list"></label>
      <label>Phone number*<input name="phone" required></label>
      <datalist id="estimate-customer-list">${options}</datalist>
    </div>
    <div class="estimate-grid-scroll">
      <div class="estimate-item-head"><span>Item</span><span>Qty</span><span>Sales Price</span><span>Total</span><span></span></div>
      <div id="estimate-item-rows"></div>
    </div>
    <button type="button" class="link-button" id="estimate-add-row">+ Add item</button>
    <div class="estimate-footer">
      <p class="estimate-total">Estimate Total <strong id="estimate-total">₹0.00</strong></p>
      <div class="actions"><button type="submit" class="button">${createLabel}</button><button type="button" class="button secondary" id="estimate-new" hidden>New Estimate</button></div>
    </div>
  </form>
  <section class="panel saved-estimate-panel">
    <div class="panel-heading"><div><h2>Saved Estimates</h2><p>Search by estimate number or customer name, then select an estimate to edit.</p></div></div>
    <label class="saved-estimate-search">Search estimate<input type="search" id="estimate-search" placeholder="Estimate number or customer name" autocomplete="off"></label>
    <div id="estimate-list" class="saved-estimate-list"></div>
  </section>
</div>`;
}

const rowMarkup = ({ item, qty, rate }) =>
  html`<div class="estimate-item-row"><input data-estimate="item" placeholder="Type item name" aria-label="Item" autocomplete="off" value="${item}"><input data-estimate="qty" inputmode="decimal" aria-label="Qty" value="${qty}"><input data-estimate="rate" inputmode="decimal" aria-label="Sales Price" value="${rate}"><input data-estimate="total" aria-label="Total" readonly tabindex="-1"><button type="button" class="link-button row-clear-button" title="Delete row">×</button></div>`;

const emptyRow = { item: '', qty: '1', rate: '' };

const isConverted = (estimate) => estimate.convertedInvoiceId !== null && estimate.convertedInvoiceId !== undefined;

function listMarkup(estimates, search, selectedId) {
  const shown = matchingEstimates(estimates, search);
  if (shown.length === 0) {
    return html`<p class="empty">${search.trim() ? 'No matching estimates found.' : 'No estimates created yet.'}</p>`;
  }
  return shown.map((estimate) => {
    const classes = [
      'saved-estimate-entry',
      isConverted(estimate) ? 'converted' : '',
      estimate.id === selectedId ? 'selected' : '',
    ]
      .filter(Boolean)
      .join(' ');
    const note = isConverted(estimate) ? html`<small>Converted to invoice</small>` : '';
    return html`<button type="button" class="${classes}" data-edit-estimate="${estimate.id}"><strong>${estimate.estimateNumber}</strong><span>${estimate.customerName}</span>${note}</button>`;
  });
}

// The "Add GST" box of a drawn form, once per form: it marks the estimate for a GST tax invoice on
// conversion; the page itself computes no GST.
function addEstimateGstChoice(form) {
  if (form.hasAttribute('data-gst-control-ready')) return;
  form.setAttribute('data-gst-control-ready', '');
  form.querySelector('.estimate-gst-choice')?.remove();
  insertMarkup(
    form.querySelector('.panel-heading'),
    'beforeend',
    html`<label class="estimate-gst-choice"><input type="checkbox" id="estimate-gst-enabled" name="gstEnabled"> Add GST</label>`,
  );
  const box = form.querySelector('#estimate-gst-enabled');
  const mark = () => form.classList.toggle('estimate-gst-selected', box.checked);
  box.addEventListener('change', mark);
  mark();
}

async function showEstimates() {
  const showing = pageShowing();
  let estimates;
  let customers;
  try {
    [estimates, customers] = await Promise.all([api.estimates(), api.customers()]);
  } catch {
    return; // the page shown before stays
  }
  if (!showing.current()) return;
  renderShell(html`${pageMarkup(customers)}`);

  const form = document.getElementById('estimate-form');
  const rows = document.getElementById('estimate-item-rows');
  const grid = form.querySelector('.estimate-grid-scroll');
  const list = document.getElementById('estimate-list');
  const search = document.getElementById('estimate-search');
  const submit = form.querySelector("button[type='submit']");
  const newButton = document.getElementById('estimate-new');
  const gstBox = () => document.getElementById('estimate-gst-enabled');
  let selectedId = null;

  const fields = (row) => ({
    item: row.querySelector("[data-estimate='item']").value,
    qty: row.querySelector("[data-estimate='qty']").value,
    rate: row.querySelector("[data-estimate='rate']").value,
  });
  const lines = () => [...rows.children].map((row) => estimateLine(fields(row)));

  const recalculate = () => {
    for (const row of rows.children) {
      row.querySelector("[data-estimate='total']").value = rupeeField(estimateLine(fields(row)).totalMinor);
    }
    document.getElementById('estimate-total').textContent = formatMoney(estimateTotalMinor(lines()));
  };

  const addRows = (contents) => {
    for (const content of contents) {
      insertMarkup(rows, 'beforeend', rowMarkup(content));
      const row = rows.lastElementChild;
      row.addEventListener('input', recalculate);
      attachRowDelete(row, rows, recalculate);
    }
  };

  const drawList = () => setMarkup(list, listMarkup(estimates, search.value, selectedId));

  const editMarker = () => Number(form.dataset.editEstimateId || 0);
  const enterCreation = () => {
    delete form.dataset.editEstimateId;
    submit.textContent = createLabel;
    newButton.hidden = true;
  };
  const enterEdit = (estimate) => {
    form.dataset.editEstimateId = String(estimate.id);
    submit.textContent = `Update ${estimate.estimateNumber}`;
    newButton.hidden = false;
  };

  const openDialog = (estimate) => openEstimateDialog(estimate).catch(() => {});

  addEstimateGstChoice(form);
  addRows(Array(minimumRows).fill(emptyRow));
  recalculate();
  drawList();

  form.customerName.addEventListener('input', fillPhone);
  form.customerName.addEventListener('change', fillPhone);
  function fillPhone() {
    const typed = form.customerName.value.trim().toLowerCase();
    const match = customers.find(
      (customer) =>
        String(customer.name ?? '')
          .trim()
          .toLowerCase() === typed,
    );
    if (match) form.phone.value = match.phone ?? '';
  }

  // A known item's sale rate from the item master replaces the typed price.
  form.addEventListener('change', async (event) => {
    const input = event.target;
    if (!input.matches("[data-estimate='item']") || !input.closest('.estimate-item-row')) return;
    const name = input.value.trim().toLowerCase();
    let entries;
    try {
      entries = await api.itemMaster();
    } catch {
      return;
    }
    const entry = entries.find((candidate) => String(candidate.name ?? '').toLowerCase() === name);
    if (!entry || !input.isConnected) return;
    input.closest('.estimate-item-row').querySelector("[data-estimate='rate']").value = rupeeField(entry.saleRateMinor);
    input.dispatchEvent(new Event('input', { bubbles: true }));
  });

  document.getElementById('estimate-add-row').addEventListener('click', () => {
    addRows([emptyRow]);
    grid.scrollTop = grid.scrollHeight;
  });

  search.addEventListener('input', drawList);

  list.addEventListener('click', (event) => {
    const entry = event.target.closest('[data-edit-estimate]');
    if (!entry) return;
    const estimate = estimates.find((candidate) => String(candidate.id) === entry.dataset.editEstimate);
    if (!estimate) return;
    if (isConverted(estimate)) {
      showNotice('This estimate has already been converted and cannot be edited.', 'error');
      openDialog(estimate);
      return;
    }
    rows.replaceChildren();
    addRows(rowsOfEstimate(parseJsonArray(estimate.itemsJson)));
    form.customerName.value = estimate.customerName ?? '';
    form.phone.value = estimate.phone ?? '';
    enterEdit(estimate);
    gstBox().checked = estimate.gstEnabled === true;
    gstBox().dispatchEvent(new Event('change', { bubbles: true }));
    selectedId = estimate.id;
    drawList();
    recalculate();
    grid.scrollTop = 0;
    form.scrollIntoView({ behavior: 'smooth', block: 'start' });
  });

  newButton.addEventListener('click', () => {
    form.reset();
    enterCreation();
    rows.replaceChildren();
    addRows(Array(minimumRows).fill(emptyRow));
    selectedId = null;
    drawList();
    gstBox().dispatchEvent(new Event('change', { bubbles: true }));
    recalculate();
    form.customerName.focus();
  });

  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    const items = estimateItems(lines());
    if (!items) {
      showNotice('Enter at least one complete estimate item.', 'error');
      return;
    }
    const request = estimateRequest(form.customerName.value, form.phone.value, items);
    const unlock = lockSubmit(form);
    if (!unlock) return;
    const editing = editMarker();
    try {
      if (editing) {
        const updated = await api.updateEstimate(editing, request);
        estimates = estimates.map((estimate) => (estimate.id === updated.id ? updated : estimate));
        drawList();
        enterEdit(updated);
        await openDialog(updated);
        showNotice(`Estimate ${updated.estimateNumber} updated.`);
      } else {
        const created = await api.createEstimate(request);
        estimates = [created, ...estimates];
        search.value = '';
        drawList();
        await openDialog(created);
      }
      // The form keeps the saved estimate: Escape leaves it without asking.
      typingSaved(form);
    } catch (error) {
      showNotice(errorText(error), 'error');
    } finally {
      unlock();
    }
  });

  const loads = latestOnly(showing);
  state.pageRefresher = async () => {
    const ticket = loads.next();
    const fresh = await api.estimates();
    if (!ticket.current()) return;
    estimates = fresh;
    drawList();
    const edited = estimates.find((estimate) => estimate.id === editMarker());
    if (edited && isConverted(edited)) {
      enterCreation();
      newButton.hidden = false;
    }
  };
}

registerScreen({
  pages: [
    {
      id: 'estimates',
      title: 'Estimates',
      show: showEstimates,
      tab: { group: 'Sales', label: 'Estimates', order: 42 },
    },
  ],
  install() {
    provideRequestFields('SaveEstimateRequest', () => ({
      gstEnabled: document.getElementById('estimate-gst-enabled')?.checked === true,
    }));
  },
});
