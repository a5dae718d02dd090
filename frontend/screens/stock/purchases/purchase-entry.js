// The purchase entry: the vendor invoice's header, its rows (purchase-rows.js) and its charges, saved one
// purchase per row used.

import { renderShell } from '../../../app/frame.js';
import { switchPage } from '../../../app/navigation.js';
import { pageShowing } from '../../../app/stale-replies.js';
import { settingsMap } from '../../../app/state.js';
import { heldList } from '../../../app/held-lists.js';
import { api } from '../../../bridge/api.js';
import { localIsoDate } from '../../../domain/dates.js';
import { gstModeEnabled } from '../../../domain/gst-mode.js';
import { rupeeField } from '../../../domain/money.js';
import { html } from '../../../ui/markup.js';
import { showNotice } from '../../../ui/notices.js';
import { lockSubmit } from '../../../ui/submit-lock.js';
import { purchaseRequest, purchaseRowFields, rowIncomplete, savedNotice, vendorsOf } from './purchase-request.js';
import { lockRow, purchaseRows, rowValues } from './purchase-rows.js';
import { bindVendor } from './purchase-vendor.js';

const columns = [
  'No',
  'Item description',
  'Serial no',
  'HSN',
  'Qty',
  'Rate',
  'MRP',
  'Sales Price',
  'Discount',
  'Net Value',
  'GST',
  'GST%',
  'Total',
];

function pageMarkup({ gst, editing, purchase }) {
  const value = (key) => purchase?.[key] ?? '';
  const gstinDisabled = gst ? html` required` : html` disabled`;
  const money = (key) => (purchase ? rupeeField(purchase[key] ?? 0) : '0');
  const actions = editing
    ? html`<button type="button" id="cancel-purchase-edit" class="button secondary">Cancel</button><button type="submit" class="button">Save Purchase Changes</button>`
    : html`<button type="button" id="purchase-add-row" class="button secondary">+ Add Row</button><button type="submit" class="button">Save Purchase</button>`;
  return html`<div class="purchase-page purchase-entry-page">
<form id="purchase-model-form" class="panel purchase-model-form" novalidate>
  <div class="purchase-page-switch"><button type="button" class="button secondary" data-page="purchase-register">Purchase register</button></div>
  <div class="purchase-header-grid">
    <label class="purchase-vendor-field">Vendor Name*
      <span class="purchase-vendor-input">
        <input name="vendorName" list="purchase-vendor-list" autocomplete="off" required value="${value('vendorName')}">
        <button type="button" id="add-purchase-vendor" class="button secondary" aria-label="Add new vendor" title="Add new vendor">+</button>
      </span>
    </label>
    <datalist id="purchase-vendor-list"></datalist>
    <label class="${gst ? '' : 'disabled-setting'}">${gst ? 'Vendor GSTIN*' : 'Vendor GSTIN'}<input name="vendorGstin" maxlength="15" autocomplete="off" value="${value('vendorGstin')}"${gstinDisabled}></label>
    <label>Purchase Invoice No*<input name="purchaseInvoiceNumber" autocomplete="off" required value="${value('purchaseInvoiceNumber')}"></label>
    <label>Purchase Date*<input name="purchaseDate" type="date" required value="${purchase ? value('purchaseDate') : localIsoDate()}"></label>
  </div>
  <div class="table-wrap purchase-grid-wrap">
    <table class="purchase-model-grid">
      <thead><tr>${columns.map((column) => html`<th>${column}</th>`)}</tr></thead>
      <tbody id="purchase-model-rows"></tbody>
    </table>
  </div>
  <div class="purchase-summary">
    <div class="purchase-summary-figure"><span>Net Total</span><strong id="purchase-net-total">₹0.00</strong></div>
    <div class="purchase-summary-figure"><span>GST Total</span><strong id="purchase-gst-total">₹0.00</strong></div>
    <label>Freight charges<input id="purchase-freight" name="freight" type="number" min="0" step="0.01" value="${money('freightMinor')}"></label>
    <label>Round Off<input id="purchase-round-off" name="roundOff" type="number" step="0.01" value="${money('roundOffMinor')}"></label>
    <div class="purchase-summary-figure purchase-grand"><span>Grand Total</span><strong id="purchase-grand-total">₹0.00</strong></div>
  </div>
  <div class="purchase-footer">
    <label class="purchase-notes">Notes<input name="notes" autocomplete="off" value="${value('notes')}"></label>
    <div class="purchase-actions">${actions}</div>
  </div>
</form>
</div>`;
}

const headerFields = [
  'vendorName',
  'vendorGstin',
  'purchaseInvoiceNumber',
  'purchaseDate',
  'freight',
  'roundOff',
  'notes',
];

function headerValues(form) {
  return Object.fromEntries(headerFields.map((name) => [name, form.elements.namedItem(name).value]));
}

// entry: { form, gst, purchase (the stored purchase edited, or null), rows (the rows' controller), saved (the
// rows stored by an earlier Save of this entry, which a further Save leaves alone) }.

// A stored row is kept as it was sent. The vendor invoice's header, charges and notes went with it, so
// they stay too.
function markSaved(entry, row, id) {
  entry.saved.add(row);
  lockRow(row, id);
  for (const name of headerFields) entry.form.elements.namedItem(name).readOnly = true;
  document.getElementById('add-purchase-vendor').disabled = true;
}

// The rows used, with the fields they send; null (and a notice) when there is none or one is incomplete.
function rowsToSave(entry) {
  const { gst, saved } = entry;
  const collected = [...entry.rows.element.children]
    .map((row) => ({ row, fields: purchaseRowFields(rowValues(row), gst) }))
    .filter(({ fields }) => fields.itemDescription !== '');
  if (collected.length === 0) {
    showNotice('Enter at least one purchased item.', 'error');
    return null;
  }
  if (collected.some(({ row, fields }) => !saved.has(row) && rowIncomplete(fields, gst))) {
    showNotice('Complete all required fields in every purchase row used.', 'error');
    return null;
  }
  return collected;
}

// Sends each row not stored yet; false once one fails (its notice shown).
async function sendRows(entry, collected) {
  const { form, gst, purchase, saved } = entry;
  const header = headerValues(form);
  for (const { row, fields } of collected) {
    if (saved.has(row)) continue;
    const request = purchaseRequest(header, fields, {
      gst,
      gstType: purchase ? purchase.gstType : 'intra',
      carriesCharges: saved.size === 0,
    });
    try {
      if (purchase) await api.updatePurchase(purchase.id, request);
      else markSaved(entry, row, (await api.createPurchase(request)).id);
    } catch (error) {
      showNotice(String(error), 'error');
      return false;
    }
  }
  return true;
}

async function save(entry) {
  const { form } = entry;
  entry.rows.commitSerials();
  entry.rows.recalculate();
  if (!form.checkValidity()) {
    form.reportValidity();
    return;
  }
  const collected = rowsToSave(entry);
  if (!collected) return;
  const unlock = lockSubmit(form);
  if (!unlock) return;
  try {
    if (!(await sendRows(entry, collected))) return;
    await switchPage(entry.purchase ? 'purchase-register' : 'purchases');
    showNotice(savedNotice(collected.length));
  } finally {
    unlock();
  }
}

// The purchase entry: a new vendor invoice, or one stored purchase when `purchase` is given. Settings and
// purchases are read first, so a failed read leaves the page on show as it was.
export async function drawPurchaseEntry(purchase = null) {
  const showing = pageShowing();
  let settings;
  let purchases;
  try {
    [settings, purchases] = await Promise.all([api.settings(), heldList('purchases')]);
  } catch {
    return; // the page on show stays
  }
  if (!showing.current()) return;
  const gst = gstModeEnabled(settingsMap(settings));

  renderShell(pageMarkup({ gst, editing: purchase !== null, purchase }));
  const form = document.getElementById('purchase-model-form');
  bindVendor(form, vendorsOf(purchases), gst);
  const freight = document.getElementById('purchase-freight');
  const roundOff = document.getElementById('purchase-round-off');
  const rowsElement = document.getElementById('purchase-model-rows');
  const rows = purchaseRows({ form, rows: rowsElement, gst, freight, roundOff }, purchase);

  for (const field of [freight, roundOff]) field.addEventListener('input', rows.recalculate);
  document.getElementById('purchase-add-row')?.addEventListener('click', rows.addBlankRow);
  document.getElementById('cancel-purchase-edit')?.addEventListener('click', () => switchPage('purchase-register'));
  const entry = { form, gst, purchase, rows, saved: new Set() };
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    save(entry);
  });
}
