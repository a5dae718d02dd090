import { renderShell } from '../../../app/frame.js';
import { switchPage } from '../../../app/navigation.js';
import { pageShowing } from '../../../app/stale-replies.js';
import { settingsMap } from '../../../app/state.js';
import { api } from '../../../bridge/api.js';
import { localIsoDate } from '../../../domain/dates.js';
import { gstModeEnabled } from '../../../domain/gst-mode.js';
import { formatMoney, numberFromField, rupeeField } from '../../../domain/money.js';
import { html, setMarkup } from '../../../ui/markup.js';
import { showNotice } from '../../../ui/notices.js';
import { lockSubmit } from '../../../ui/submit-lock.js';
import { attachRowDelete, renumberRows } from '../../../ui/trade-rows.js';
import { attachItemSuggestions, attachSerialPicker } from '../controls/index.js';
import { defaultGstRate, gstRateOptions } from '../gst-rates.js';
import {
  discountOf,
  entryTotals,
  rateText,
  rowFigures,
  unitNetFromRate,
  unitNetFromTotal,
} from './purchase-arithmetic.js';
import { purchaseRequest, purchaseRowFields, rowIncomplete, savedNotice, vendorsOf } from './purchase-request.js';
import { openVendorDialog } from './vendor-dialog.js';

const blankRows = 6;
const itemSelector = "[data-purchase='item']";
const salesOverMrpMessage = 'Sales Price cannot exceed MRP.';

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

function rowMarkup(gst, rate) {
  const disabled = gst ? '' : html` disabled`;
  const options = gstRateOptions(rate);
  return html`<td class="trade-row-cell"><span class="trade-row-number"></span><button type="button" class="row-clear-button">×</button></td>
<td class="purchase-item-cell"><input type="text" data-purchase="item" aria-label="Item description"></td>
<td class="purchase-serial-cell"><input type="hidden" data-purchase="serial"></td>
<td><input data-purchase="hsn" name="hsnCode" inputmode="numeric" aria-label="HSN"${disabled}></td>
<td><input data-purchase="qty" type="number" min="0.01" step="0.01" value="1" aria-label="Qty"></td>
<td><input data-purchase="rate" type="number" min="0" step="0.0001" aria-label="Rate" title="Purchase rate per unit"></td>
<td><input data-purchase="mrp" type="number" min="0" step="0.01" aria-label="MRP"></td>
<td><input data-purchase="saleRate" type="number" min="0" step="0.01" aria-label="Sales Price"></td>
<td><input data-purchase="discount" readonly tabindex="-1" aria-label="Discount" value="0.00"></td>
<td><input data-purchase="net" readonly tabindex="-1" aria-label="Net Value" value="0.00"></td>
<td><input data-purchase="gst" readonly tabindex="-1" aria-label="GST" value="0.00"></td>
<td><select data-purchase="gstRate" aria-label="GST%"${disabled}>${options}</select></td>
<td><input data-purchase="total" type="number" min="0" step="0.01" aria-label="Total"></td>`;
}

const fieldOf = (row, kind) => row.querySelector(`[data-purchase='${kind}']`);
const isTyping = (field) => document.activeElement === field;

const headerFields = [
  'vendorName',
  'vendorGstin',
  'purchaseInvoiceNumber',
  'purchaseDate',
  'freight',
  'roundOff',
  'notes',
];

// The purchase entry: a new vendor invoice, or one stored purchase when `purchase` is given. Settings and
// purchases are read first, so a failed read leaves the page on show as it was.
export async function drawPurchaseEntry(purchase = null) {
  const showing = pageShowing();
  let settings;
  let purchases;
  try {
    [settings, purchases] = await Promise.all([api.settings(), api.purchases()]);
  } catch {
    return; // the page on show stays
  }
  if (!showing.current()) return;
  const gst = gstModeEnabled(settingsMap(settings));
  const editing = purchase !== null;
  const vendors = vendorsOf(purchases);

  renderShell(pageMarkup({ gst, editing, purchase }));
  const form = document.getElementById('purchase-model-form');
  const rows = document.getElementById('purchase-model-rows');
  const vendorName = form.elements.namedItem('vendorName');
  const vendorGstin = form.elements.namedItem('vendorGstin');
  const freight = document.getElementById('purchase-freight');
  const roundOff = document.getElementById('purchase-round-off');

  const drawVendors = () =>
    setMarkup(
      document.getElementById('purchase-vendor-list'),
      [...vendors.keys()].map((name) => html`<option value="${name}"></option>`),
    );
  drawVendors();

  function recalculate() {
    const used = [];
    for (const row of rows.children) {
      const quantity = numberFromField(fieldOf(row, 'qty').value);
      const rate = gst ? numberFromField(fieldOf(row, 'gstRate').value) : 0;
      const total = fieldOf(row, 'total');
      if (row.purchaseUnitNetMinor === undefined)
        row.purchaseUnitNetMinor = unitNetFromTotal(total.value, quantity, rate);
      const unitNet = row.purchaseUnitNetMinor;
      const figures = rowFigures(unitNet, quantity, rate);
      if (!isTyping(total)) total.value = rupeeField(figures.total);

      const sales = fieldOf(row, 'saleRate');
      const discount = discountOf(fieldOf(row, 'mrp').value, sales.value);
      fieldOf(row, 'discount').value = discount.text;
      sales.setCustomValidity(discount.overMrp ? salesOverMrpMessage : '');

      const rateField = fieldOf(row, 'rate');
      if (!isTyping(rateField) && !(unitNet === 0 && rateField.value === '')) rateField.value = rateText(unitNet);
      fieldOf(row, 'net').value = rupeeField(figures.net);
      fieldOf(row, 'gst').value = rupeeField(figures.gst);
      if (fieldOf(row, 'item').value.trim() !== '') used.push(figures);
    }
    const totals = entryTotals(used, freight.value, roundOff.value);
    document.getElementById('purchase-net-total').textContent = formatMoney(totals.net);
    document.getElementById('purchase-gst-total').textContent = formatMoney(totals.gst);
    document.getElementById('purchase-grand-total').textContent = formatMoney(totals.grand);
  }

  // Fills the row from the item master entry of the same name (any letter case), read afresh.
  async function fillFromItemMaster(row) {
    const item = fieldOf(row, 'item');
    const name = item.value.trim().toLowerCase();
    if (name === '') return;
    let entries;
    try {
      entries = await api.itemMaster();
    } catch {
      return;
    }
    if (!item.isConnected || item.value.trim().toLowerCase() !== name) return; // typed on meanwhile
    const entry = entries.find((candidate) => candidate.name.trim().toLowerCase() === name);
    if (!entry) return;
    fieldOf(row, 'hsn').value = entry.hsnCode;
    fieldOf(row, 'gstRate').value = String(entry.gstRateBasisPoints);
    fieldOf(row, 'saleRate').value = rupeeField(entry.saleRateMinor);
    recalculate();
  }

  function addRow(values = null) {
    const row = document.createElement('tr');
    row.className = 'purchase-model-row';
    setMarkup(row, rowMarkup(gst, values ? values.gstRateBasisPoints : defaultGstRate));
    if (values) {
      fieldOf(row, 'item').value = values.itemDescription;
      fieldOf(row, 'serial').value = values.serialNumber;
      fieldOf(row, 'hsn').value = values.hsnCode;
      fieldOf(row, 'qty').value = String(values.quantity);
      fieldOf(row, 'mrp').value = rupeeField(values.mrpMinor);
      fieldOf(row, 'saleRate').value = rupeeField(values.saleRateMinor);
      fieldOf(row, 'total').value = rupeeField(values.totalMinor);
    }
    rows.append(row);
    attachSerialPicker(row, 'purchase');
    attachRowDelete(row, rows, recalculate);

    const rate = fieldOf(row, 'rate');
    const total = fieldOf(row, 'total');
    row.addEventListener('input', (event) => {
      const quantity = numberFromField(fieldOf(row, 'qty').value);
      const gstRate = gst ? numberFromField(fieldOf(row, 'gstRate').value) : 0;
      if (event.target === rate) row.purchaseUnitNetMinor = unitNetFromRate(rate.value);
      else if (event.target === total) row.purchaseUnitNetMinor = unitNetFromTotal(total.value, quantity, gstRate);
      recalculate();
    });
    row.addEventListener('change', (event) => {
      if (event.target === fieldOf(row, 'item')) fillFromItemMaster(row);
      else if (event.target === fieldOf(row, 'gstRate')) recalculate();
    });
    // A name picked from the suggestions is a change of the item at once, before the field is left.
    fieldOf(row, 'item').addEventListener('input', (event) => {
      if (event.inputType === 'insertReplacementText' || event.inputType === undefined) fillFromItemMaster(row);
    });
    for (const field of [rate, total]) field.addEventListener('blur', recalculate);
    return row;
  }

  if (editing) addRow(purchase);
  else for (let index = 0; index < blankRows; index += 1) addRow();
  renumberRows(rows);
  recalculate();
  attachItemSuggestions(form, itemSelector);

  vendorName.addEventListener('input', () => {
    const name = vendorName.value.trim();
    if (vendors.has(name) && !vendorGstin.disabled) vendorGstin.value = vendors.get(name);
  });
  for (const field of [freight, roundOff]) field.addEventListener('input', recalculate);
  document.getElementById('add-purchase-vendor').addEventListener('click', () =>
    openVendorDialog({
      gst,
      onAdd(name, gstin) {
        vendors.set(name, gstin);
        drawVendors();
        vendorName.value = name;
        if (!vendorGstin.disabled) vendorGstin.value = gstin;
        vendorName.focus();
      },
    }),
  );
  document.getElementById('purchase-add-row')?.addEventListener('click', () => {
    addRow();
    renumberRows(rows);
    recalculate();
  });
  document.getElementById('cancel-purchase-edit')?.addEventListener('click', () => switchPage('purchase-register'));

  // Rows stored by an earlier Save of this entry, which a further Save leaves alone.
  const saved = new Set();
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    save();
  });

  async function save() {
    for (const row of rows.children) row.dispatchEvent(new Event('trade-serial-commit'));
    recalculate();
    if (!form.checkValidity()) {
      form.reportValidity();
      return;
    }
    const collected = [...rows.children]
      .map((row) => ({ row, fields: purchaseRowFields(rowValues(row), gst) }))
      .filter(({ fields }) => fields.itemDescription !== '');
    if (collected.length === 0) {
      showNotice('Enter at least one purchased item.', 'error');
      return;
    }
    if (collected.some(({ row, fields }) => !saved.has(row) && rowIncomplete(fields, gst))) {
      showNotice('Complete all required fields in every purchase row used.', 'error');
      return;
    }
    const unlock = lockSubmit(form);
    if (!unlock) return;
    try {
      const header = headerValues(form);
      for (const { row, fields } of collected) {
        if (saved.has(row)) continue;
        const request = purchaseRequest(header, fields, {
          gst,
          gstType: editing ? purchase.gstType : 'intra',
          carriesCharges: saved.size === 0,
        });
        try {
          if (editing) await api.updatePurchase(purchase.id, request);
          else markSaved(row, (await api.createPurchase(request)).id);
        } catch (error) {
          showNotice(String(error), 'error');
          return;
        }
      }
      if (editing) await switchPage('purchase-register');
      else await switchPage('purchases');
      showNotice(savedNotice(collected.length));
    } finally {
      unlock();
    }
  }

  // A stored row is kept as it was sent: a correction goes through the register's edit. The vendor
  // invoice's header, charges and notes went with it, so they stay too.
  function markSaved(row, id) {
    saved.add(row);
    row.dataset.savedPurchaseId = String(id);
    row.classList.add('purchase-row-saved');
    for (const field of row.querySelectorAll('input, select, button')) {
      if (field instanceof HTMLInputElement) field.readOnly = true;
      else field.disabled = true;
    }
    row.inert = true;
    for (const name of headerFields) form.elements.namedItem(name).readOnly = true;
    document.getElementById('add-purchase-vendor').disabled = true;
  }
}

function rowValues(row) {
  const text = (kind) => fieldOf(row, kind).value;
  return {
    item: text('item'),
    serial: text('serial'),
    hsn: text('hsn'),
    qty: text('qty'),
    gstRate: text('gstRate'),
    total: text('total'),
    mrp: text('mrp'),
    saleRate: text('saleRate'),
  };
}

function headerValues(form) {
  return Object.fromEntries(headerFields.map((name) => [name, form.elements.namedItem(name).value]));
}
