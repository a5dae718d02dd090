// The purchase entry's rows: one purchased item each, its figures worked out from whichever of rate and
// total was typed last, its HSN, GST rate and sales price taken from the item master, and the entry's
// totals over the rows used.

import { heldList } from '../../../app/held-lists.js';
import { formatMoney, numberFromField, rupeeField } from '../../../domain/money.js';
import { nameKey } from '../../../domain/names.js';
import { html, setMarkup } from '../../../ui/markup.js';
import { attachSerialPicker } from '../../../ui/serial-picker.js';
import { attachRowDelete, renumberRows } from '../../../ui/trade-rows.js';
import { attachItemSuggestions } from '../item-suggestions/index.js';
import { defaultGstRate, gstRateOptions } from '../rate-options.js';
import {
  discountOf,
  entryTotals,
  rateText,
  rowFigures,
  unitNetFromRate,
  unitNetFromTotal,
} from './purchase-arithmetic.js';

const blankRows = 6;
const itemSelector = "[data-purchase='item']";
const salesOverMrpMessage = 'Sales Price cannot exceed MRP.';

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

// The rows' shared state, `grid` below: { form, rows (the rows' element), gst, freight and roundOff (the
// charge fields the grand total takes in) }.

// Writes one row's figures back into it; returns them.
function refreshRow(grid, row) {
  const quantity = numberFromField(fieldOf(row, 'qty').value);
  const rate = grid.gst ? numberFromField(fieldOf(row, 'gstRate').value) : 0;
  const total = fieldOf(row, 'total');
  if (row.purchaseUnitNetMinor === undefined) row.purchaseUnitNetMinor = unitNetFromTotal(total.value, quantity, rate);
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
  return figures;
}

function recalculate(grid) {
  const used = [];
  for (const row of grid.rows.children) {
    const figures = refreshRow(grid, row);
    if (fieldOf(row, 'item').value.trim() !== '') used.push(figures);
  }
  const totals = entryTotals(used, grid.freight.value, grid.roundOff.value);
  document.getElementById('purchase-net-total').textContent = formatMoney(totals.net);
  document.getElementById('purchase-gst-total').textContent = formatMoney(totals.gst);
  document.getElementById('purchase-grand-total').textContent = formatMoney(totals.grand);
}

// Fills the row from the item master entry of the same name (any letter case), from the item master the
// page holds: loaded again after any write that may change it.
async function fillFromItemMaster(grid, row) {
  const item = fieldOf(row, 'item');
  const name = nameKey(item.value);
  if (name === '') return;
  let entries;
  try {
    entries = await heldList('itemMaster');
  } catch {
    return;
  }
  if (!item.isConnected || nameKey(item.value) !== name) return; // typed on meanwhile
  const entry = entries.find((candidate) => nameKey(candidate.name) === name);
  if (!entry) return;
  fieldOf(row, 'hsn').value = entry.hsnCode;
  fieldOf(row, 'gstRate').value = String(entry.gstRateBasisPoints);
  fieldOf(row, 'saleRate').value = rupeeField(entry.saleRateMinor);
  recalculate(grid);
}

// A stored purchase shown for its edit.
function showStored(row, values) {
  fieldOf(row, 'item').value = values.itemDescription;
  fieldOf(row, 'serial').value = values.serialNumber;
  fieldOf(row, 'hsn').value = values.hsnCode;
  fieldOf(row, 'qty').value = String(values.quantity);
  fieldOf(row, 'mrp').value = rupeeField(values.mrpMinor);
  fieldOf(row, 'saleRate').value = rupeeField(values.saleRateMinor);
  fieldOf(row, 'total').value = rupeeField(values.totalMinor);
}

function bindRow(grid, row) {
  const rate = fieldOf(row, 'rate');
  const total = fieldOf(row, 'total');
  row.addEventListener('input', (event) => {
    const quantity = numberFromField(fieldOf(row, 'qty').value);
    const gstRate = grid.gst ? numberFromField(fieldOf(row, 'gstRate').value) : 0;
    if (event.target === rate) row.purchaseUnitNetMinor = unitNetFromRate(rate.value);
    else if (event.target === total) row.purchaseUnitNetMinor = unitNetFromTotal(total.value, quantity, gstRate);
    recalculate(grid);
  });
  row.addEventListener('change', (event) => {
    if (event.target === fieldOf(row, 'item')) fillFromItemMaster(grid, row);
    else if (event.target === fieldOf(row, 'gstRate')) recalculate(grid);
  });
  // A name picked from the suggestions is a change of the item at once, before the field is left.
  fieldOf(row, 'item').addEventListener('input', (event) => {
    if (event.inputType === 'insertReplacementText' || event.inputType === undefined) fillFromItemMaster(grid, row);
  });
  for (const field of [rate, total]) field.addEventListener('blur', () => recalculate(grid));
}

function addRow(grid, values = null) {
  const row = document.createElement('tr');
  row.className = 'purchase-model-row';
  setMarkup(row, rowMarkup(grid.gst, values ? values.gstRateBasisPoints : defaultGstRate));
  if (values) showStored(row, values);
  grid.rows.append(row);
  attachSerialPicker(row, 'purchase');
  attachRowDelete(row, grid.rows, () => recalculate(grid));
  bindRow(grid, row);
  return row;
}

// The fields of a row as typed, for purchaseRowFields.
export function rowValues(row) {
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

// A stored row is kept as it was sent: a correction goes through the register's edit.
export function lockRow(row, id) {
  row.dataset.savedPurchaseId = String(id);
  row.classList.add('purchase-row-saved');
  for (const field of row.querySelectorAll('input, select, button')) {
    if (field instanceof HTMLInputElement) field.readOnly = true;
    else field.disabled = true;
  }
  row.inert = true;
}

// page: the rows' shared state above. The entry starts with the stored purchase's row, or blank rows.
export function purchaseRows(page, purchase) {
  const grid = { ...page };
  if (purchase) addRow(grid, purchase);
  else for (let index = 0; index < blankRows; index += 1) addRow(grid);
  renumberRows(grid.rows);
  recalculate(grid);
  attachItemSuggestions(grid.form, itemSelector);
  return {
    element: grid.rows,
    recalculate: () => recalculate(grid),
    addBlankRow() {
      addRow(grid);
      renumberRows(grid.rows);
      recalculate(grid);
    },
    // Serial pickers take in what is typed in them before anything is read for a save.
    commitSerials() {
      for (const row of grid.rows.children) row.dispatchEvent(new Event('trade-serial-commit'));
    },
  };
}
