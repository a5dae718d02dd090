// The estimate form: customer, item lines with their totals, and the GST choice; it creates an estimate or
// updates the one picked from the list, and shows the saved estimate in its dialog.

import { heldList } from '../../../app/held-lists.js';
import { api } from '../../../bridge/api.js';
import { formatMoney, rupeeField } from '../../../domain/money.js';
import { parseJsonArray } from '../../../domain/json.js';
import { nameKey } from '../../../domain/names.js';
import { html, insertMarkup } from '../../../ui/markup.js';
import { showNotice } from '../../../ui/notices.js';
import { lockSubmit } from '../../../ui/submit-lock.js';
import { attachRowDelete } from '../../../ui/trade-rows.js';
import { typingSaved } from '../../../ui/unsaved-input.js';
import { errorText } from '../invoice/document-dialog.js';
import { showEstimate } from './estimate-dialog.js';
import {
  estimateItems,
  estimateLine,
  estimateRequest,
  estimateTotalMinor,
  isConverted,
  minimumRows,
  rowsOfEstimate,
} from './estimate-lines.js';

const createLabel = 'Save & Preview Estimate';

// The heading's line says what becomes of GST, as the "Add GST" box stands: an estimate for a GST tax invoice
// is taken as GST-inclusive, and its tax is split out when it is converted.
const gstLines = {
  off: 'Independent estimate—no service job is required and GST is not calculated.',
  on: 'Independent estimate—no service job is required. Prices include GST, which is worked out when the estimate is converted to a GST tax invoice.',
};

export function estimateFormMarkup(customers) {
  const options = customers.map(
    (customer) => html`<option value="${customer.name}" label="${customer.phone}"></option>`,
  );
  return html`<form id="estimate-form" class="panel">
    <div class="panel-heading"><div><h2>Create Estimate</h2><p class="estimate-gst-line">${gstLines.off}</p></div></div>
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
  </form>`;
}

const rowMarkup = ({ item, qty, rate }) =>
  html`<div class="estimate-item-row"><input data-estimate="item" placeholder="Type item name" aria-label="Item" autocomplete="off" value="${item}"><input data-estimate="qty" inputmode="decimal" aria-label="Qty" value="${qty}"><input data-estimate="rate" inputmode="decimal" aria-label="Sales Price" value="${rate}"><input data-estimate="total" aria-label="Total" readonly tabindex="-1"><button type="button" class="link-button row-clear-button" title="Delete row">×</button></div>`;

const emptyRow = { item: '', qty: '1', rate: '' };
const emptyRows = () => Array(minimumRows).fill(emptyRow);

// The "Add GST" box of a drawn form, once per form: it marks the estimate for a GST tax invoice on
// conversion, and the heading's line says so; the page itself computes no GST.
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
  const line = form.querySelector('.estimate-gst-line');
  const mark = () => {
    form.classList.toggle('estimate-gst-selected', box.checked);
    line.textContent = box.checked ? gstLines.on : gstLines.off;
  };
  box.addEventListener('change', mark);
  mark();
}

// The item rows, each line's total and the estimate's total, kept up to date as the rows are typed in.
function itemRows(rows) {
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
  const add = (contents) => {
    for (const content of contents) {
      insertMarkup(rows, 'beforeend', rowMarkup(content));
      const row = rows.lastElementChild;
      row.addEventListener('input', recalculate);
      attachRowDelete(row, rows, recalculate);
    }
  };
  const fill = (contents) => {
    rows.replaceChildren();
    add(contents);
    recalculate();
  };
  return { lines, add, fill };
}

// Whether the form creates an estimate or updates the one it holds, shown on its buttons.
function formMode(form) {
  const submit = form.querySelector("button[type='submit']");
  const newButton = document.getElementById('estimate-new');
  return {
    newButton,
    editedId: () => Number(form.dataset.editEstimateId || 0),
    creating() {
      delete form.dataset.editEstimateId;
      submit.textContent = createLabel;
      newButton.hidden = true;
    },
    editing(estimate) {
      form.dataset.editEstimateId = String(estimate.id);
      submit.textContent = `Update ${estimate.estimateNumber}`;
      newButton.hidden = false;
    },
  };
}

// A known customer's phone fills in once the name is typed as saved.
function fillPhoneOfKnownCustomer(form, customers) {
  const fillPhone = () => {
    const typed = nameKey(form.customerName.value);
    const match = customers.find((customer) => nameKey(customer.name) === typed);
    if (match) form.phone.value = match.phone ?? '';
  };
  form.customerName.addEventListener('input', fillPhone);
  form.customerName.addEventListener('change', fillPhone);
}

// A known item's sale rate from the item master replaces the typed price.
function fillRateOfKnownItem(form) {
  form.addEventListener('change', async (event) => {
    const input = event.target;
    if (!input.matches("[data-estimate='item']") || !input.closest('.estimate-item-row')) return;
    const name = nameKey(input.value);
    let entries;
    try {
      entries = await heldList('itemMaster');
    } catch {
      return;
    }
    const entry = entries.find((candidate) => nameKey(candidate.name) === name);
    if (!entry || !input.isConnected) return;
    input.closest('.estimate-item-row').querySelector("[data-estimate='rate']").value = rupeeField(entry.saleRateMinor);
    input.dispatchEvent(new Event('input', { bubbles: true }));
  });
}

async function saveEstimate(form, request, mode, list) {
  const unlock = lockSubmit(form);
  if (!unlock) return;
  const editing = mode.editedId();
  try {
    if (editing) {
      const updated = await api.updateEstimate(editing, request);
      list.updated(updated);
      mode.editing(updated);
      await showEstimate(updated);
      showNotice(`Estimate ${updated.estimateNumber} updated.`);
    } else {
      const created = await api.createEstimate(request);
      list.added(created);
      await showEstimate(created);
    }
    // The form keeps the saved estimate: Escape leaves it without asking.
    typingSaved(form);
  } catch (error) {
    showNotice(errorText(error), 'error');
  } finally {
    unlock();
  }
}

// The drawn form, saving into `list` (the saved estimates, see estimate-list.js).
export function estimateEditor(form, customers, list) {
  const rows = itemRows(document.getElementById('estimate-item-rows'));
  const grid = form.querySelector('.estimate-grid-scroll');
  const mode = formMode(form);
  const gstBox = () => document.getElementById('estimate-gst-enabled');
  const showGstChoice = () => gstBox().dispatchEvent(new Event('change', { bubbles: true }));

  addEstimateGstChoice(form);
  rows.fill(emptyRows());
  fillPhoneOfKnownCustomer(form, customers);
  fillRateOfKnownItem(form);

  document.getElementById('estimate-add-row').addEventListener('click', () => {
    rows.add([emptyRow]);
    grid.scrollTop = grid.scrollHeight;
  });
  mode.newButton.addEventListener('click', () => {
    form.reset();
    mode.creating();
    list.select(null);
    rows.fill(emptyRows());
    showGstChoice();
    form.customerName.focus();
  });
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    const items = estimateItems(rows.lines());
    if (!items) {
      showNotice('Enter at least one complete estimate item.', 'error');
      return;
    }
    const request = {
      ...estimateRequest(form.customerName.value, form.phone.value, items),
      gstEnabled: gstBox().checked,
    };
    saveEstimate(form, request, mode, list);
  });

  return {
    editedId: mode.editedId,
    // Loads a saved estimate into the form to be updated.
    edit(estimate) {
      rows.fill(rowsOfEstimate(parseJsonArray(estimate.itemsJson)));
      form.customerName.value = estimate.customerName ?? '';
      form.phone.value = estimate.phone ?? '';
      mode.editing(estimate);
      gstBox().checked = estimate.gstEnabled === true;
      showGstChoice();
      grid.scrollTop = 0;
      form.scrollIntoView({ behavior: 'smooth', block: 'start' });
    },
    // An estimate converted meanwhile can no longer be updated: the form goes back to creating one, and
    // New stays offered.
    refreshed(edited) {
      if (!edited || !isConverted(edited)) return;
      mode.creating();
      mode.newButton.hidden = false;
    },
  };
}
