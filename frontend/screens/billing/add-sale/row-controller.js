// The Add sale page's rows: each row bound to a purchase batch of its item and to serial numbers of that
// batch, its figures worked out from its fields, and the rows the page starts with.

import { openWith } from '../../../app/openers.js';
import { unitPriceMinor } from '../../../domain/document-lines.js';
import { keepsItsFigures, rupeeField } from '../../../domain/money.js';
import { nameKey } from '../../../domain/names.js';
import {
  fixedTotalAmounts,
  itemFieldText,
  keptAmounts,
  saleLineAmounts,
  soldAtRatePercent,
} from '../../../domain/sale-rows.js';
import { splitSerialNumbers } from '../../../domain/serial-numbers.js';
import { html, setMarkup } from '../../../ui/markup.js';
import { attachSerialPicker } from '../../../ui/serial-picker.js';
import { attachRowDelete, renumberRows } from '../../../ui/trade-rows.js';
import { fieldsForTotal, onCentSteps } from './row-figures.js';
import { rowMarkup } from './sale-markup.js';
import { serviceLineItem } from './service-line.js';

const unfinishedItem = 'Finish selecting this item before saving.';
const noStockLeft = 'This item has no available purchased stock.';
const discountOverPrice = 'Discount cannot exceed Price.';
const itemSelector = "[data-sale='item']";

const field = (row, kind) => row.querySelector(`[data-sale='${kind}']`);

// The rows' shared state, `grid` below: { form, rows (the rows' element), sale ({ invoice } at least), gst, rate,
// lists, stock, pickers (each row's serial picker), changed() }. `changed` runs whenever a row's figures may
// have moved (the page's totals follow it).

// A list's records grouped by lower-cased item description, in list order, made once per list: a large
// shop's stock and purchases hold tens of thousands of records, scanned again for every item chosen otherwise.
// The lists are not changed once the rows read them (a new stock list comes with `setStock`).
const byItem = new WeakMap();
function groupedByItem(list) {
  let groups = byItem.get(list);
  if (groups) return groups;
  groups = new Map();
  for (const entry of list) {
    const key = nameKey(entry.itemDescription);
    if (groups.has(key)) groups.get(key).push(entry);
    else groups.set(key, [entry]);
  }
  byItem.set(list, groups);
  return groups;
}

const masterEntry = (grid, item) => grid.lists.itemMaster.find((entry) => nameKey(entry.name) === nameKey(item));
const batchesOf = (grid, item) => groupedByItem(grid.stock).get(nameKey(item)) ?? [];
const purchasedBefore = (grid, item) => groupedByItem(grid.lists.purchases).has(nameKey(item));
const batchSerials = (batches) => batches.flatMap((entry) => entry.availableSerialNumbers);

// A saved row keeps the total and GST it was issued with (`keptGst`) until one of its figures is changed.
function amountsOf(grid, row) {
  const values = ['price', 'discount', 'qty', 'gstRate'].map((kind) => field(row, kind).value);
  if (!grid.gst) values[3] = 0;
  const { manualTotal, keptGst } = row.dataset;
  if (manualTotal !== undefined && keptGst !== undefined && grid.gst)
    return keptAmounts(...values, Number(manualTotal), Number(keptGst));
  if (manualTotal !== undefined) return fixedTotalAmounts(...values, Number(manualTotal));
  return saleLineAmounts(...values);
}

// The row's figures follow its fields from now on.
function dropFixedFigures(row) {
  delete row.dataset.manualTotal;
  delete row.dataset.keptGst;
}

// Writes each row's own figures back into it; returns every row's item and amounts, in order.
function refreshRows(grid) {
  return [...grid.rows.children].map((row) => {
    const price = Number(field(row, 'price').value || 0);
    const discount = Number(field(row, 'discount').value || 0);
    field(row, 'discount').setCustomValidity(discount > price ? discountOverPrice : '');
    const amounts = amountsOf(grid, row);
    field(row, 'rate').value = rupeeField(amounts.netRateMinor);
    field(row, 'gstAmount').value = rupeeField(amounts.gstMinor);
    if (document.activeElement !== field(row, 'total')) field(row, 'total').value = rupeeField(amounts.totalMinor);
    return { item: field(row, 'item').value, amounts };
  });
}

// Binds a row to the batch its batch list has selected, taking price, discount, HSN and rate from it or
// from the item master.
function bindToBatch(grid, row, chosenSerials = []) {
  const batchId = field(row, 'batch').value;
  const batch = batchesOf(grid, field(row, 'item').value).find((entry) => String(entry.purchaseId) === batchId) ?? null;
  const master = masterEntry(grid, field(row, 'item').value);
  dropFixedFigures(row);
  row.dataset.purchaseId = batch ? String(batch.purchaseId) : '';
  grid.pickers.get(row).set(batch, chosenSerials);
  const price = batch?.mrpMinor || master?.saleRateMinor || 0;
  const saleValue = batch?.unitSaleMinor || master?.saleRateMinor || 0;
  field(row, 'price').value = rupeeField(price);
  field(row, 'discount').value = rupeeField(Math.max(0, price - saleValue));
  field(row, 'hsn').value = batch?.hsnCode || master?.hsnCode || '';
  const points = batch ? batch.gstRateBasisPoints : (master?.gstRateBasisPoints ?? grid.rate * 100);
  field(row, 'gstRate').value = grid.gst ? String(points / 100) : '0';
  if (batch) field(row, 'qty').max = String(batch.availableQuantity);
  else field(row, 'qty').removeAttribute('max');
  grid.changed();
}

function fillBatchList(grid, row, item) {
  const batches = batchesOf(grid, item);
  const entries = batches.length
    ? batches.map(
        (entry) =>
          html`<option value="${entry.purchaseId}">Stock #${entry.purchaseId} · ${entry.availableQuantity} available</option>`,
      )
    : html`<option value="">No purchased stock</option>`;
  setMarkup(field(row, 'batch'), entries);
  return batches;
}

function chooseItem(grid, row) {
  const item = field(row, 'item').value;
  const batchList = field(row, 'batch');
  if (nameKey(item) === row.dataset.confirmedItem && batchList.options.length) return;
  row.dataset.confirmedItem = nameKey(item);
  const batches = fillBatchList(grid, row, item);
  field(row, 'item').setCustomValidity(batches.length === 0 && purchasedBefore(grid, item) ? noStockLeft : '');
  bindToBatch(grid, row);
  grid.pickers.get(row).choices(batchSerials(batches));
}

function clearBinding(grid, row) {
  setMarkup(field(row, 'batch'), '');
  grid.pickers.get(row).clear();
  row.dataset.confirmedItem = '';
  row.dataset.purchaseId = '';
  const item = field(row, 'item').value;
  field(row, 'item').setCustomValidity(item.trim() ? unfinishedItem : '');
  if (field(row, 'hsn').value === '' && nameKey(item).startsWith('service')) field(row, 'hsn').value = '9987';
}

// The first serial chosen decides the batch among those of the item.
function serialAdded(grid, row, serial) {
  if (field(row, 'serial').value !== '') return;
  const batch = batchesOf(grid, field(row, 'item').value).find((entry) =>
    entry.availableSerialNumbers.some((candidate) => nameKey(candidate) === nameKey(serial)),
  );
  if (!batch) return;
  if (String(batch.purchaseId) !== row.dataset.purchaseId) {
    field(row, 'batch').value = String(batch.purchaseId);
    bindToBatch(grid, row);
  }
  grid.pickers.get(row).choices(batch.availableSerialNumbers);
}

// A typed total stays the row's own; the price or the discount moves to match it.
function totalTyped(row) {
  const figures = fieldsForTotal(field(row, 'total').value, field(row, 'qty').value, field(row, 'price').value);
  delete row.dataset.keptGst;
  row.dataset.manualTotal = String(figures.manualTotal);
  if (figures.price !== undefined) field(row, 'price').value = figures.price;
  if (figures.discount !== undefined) field(row, 'discount').value = figures.discount;
}

function bindRow(grid, row) {
  field(row, 'item').addEventListener('input', () => clearBinding(grid, row));
  field(row, 'item').addEventListener('change', () => chooseItem(grid, row));
  row.addEventListener('trade-serial-add', (event) => serialAdded(grid, row, event.detail));
  row.addEventListener('trade-serial-empty', () =>
    grid.pickers.get(row).choices(batchSerials(batchesOf(grid, field(row, 'item').value))),
  );
  for (const kind of ['price', 'discount', 'qty', 'gstRate'])
    field(row, kind).addEventListener('input', () => dropFixedFigures(row));
  field(row, 'hsn').addEventListener('input', () => field(row, 'hsn').setCustomValidity(''));
  field(row, 'total').addEventListener('input', () => totalTyped(row));
  row.addEventListener('input', grid.changed);
  field(row, 'total').addEventListener('change', grid.changed);
}

function addRow(grid, saved = null) {
  const row = document.createElement('div');
  row.className = 'sale-row direct-sale-row';
  setMarkup(row, rowMarkup(grid.gst, grid.rate));
  grid.rows.append(row);
  grid.pickers.set(row, attachSerialPicker(row, 'sale'));
  attachRowDelete(row, grid.rows, grid.changed);
  row.dataset.purchaseId = '';
  row.dataset.confirmedItem = '';
  if (saved) showSavedRow(grid, row, saved);
  bindRow(grid, row);
  return row;
}

// The rates a saved row may have been sold at, in basis points: its batch's, its item's in the item master,
// and the default rate.
function shopRates(grid, saved) {
  const batch = grid.stock.find((entry) => entry.purchaseId === saved.purchaseId);
  return {
    batch: batch?.gstRateBasisPoints,
    master: masterEntry(grid, saved.item)?.gstRateBasisPoints,
    defaultRate: Math.round(grid.rate * 100),
  };
}

// A stored row shows its rate, total and GST as it was issued, and keeps them until one of its figures is
// changed; its batch is offered with the invoice's units returned. A line without a price of its own (an
// estimate's, converted) shows the price the printed forms show for it.
function showSavedRow(grid, row, saved) {
  const item = itemFieldText(saved.item);
  field(row, 'item').value = item;
  field(row, 'hsn').value = saved.hsn ?? '';
  field(row, 'qty').value = String(saved.qty ?? 1);
  // A quantity stored finer than the field's steps (an estimate's) must not make the row unsavable.
  if (!onCentSteps(saved.qty ?? 1)) field(row, 'qty').step = 'any';
  field(row, 'price').value = rupeeField(unitPriceMinor(saved) ?? 0);
  field(row, 'discount').value = rupeeField(saved.discountMinor ?? 0);
  const invoiceRate = grid.sale.invoice.taxRateBasisPoints / 100;
  field(row, 'gstRate').value = grid.gst ? String(soldAtRatePercent(saved, shopRates(grid, saved), invoiceRate)) : '0';
  row.dataset.manualTotal = String(saved.totalMinor ?? 0);
  if (keepsItsFigures(saved)) row.dataset.keptGst = String(saved.gstMinor);
  const batches = fillBatchList(grid, row, item);
  row.dataset.confirmedItem = nameKey(item);
  const batch = Number.isSafeInteger(saved.purchaseId)
    ? batches.find((entry) => entry.purchaseId === saved.purchaseId)
    : undefined;
  const serials = splitSerialNumbers(saved.serial);
  if (batch) {
    field(row, 'batch').value = String(batch.purchaseId);
    row.dataset.purchaseId = String(batch.purchaseId);
    field(row, 'qty').max = String(batch.availableQuantity);
    grid.pickers.get(row).set(batch, serials);
  } else {
    setMarkup(field(row, 'batch'), '');
    field(row, 'serial').value = serials.join('\n');
    grid.pickers.get(row).set(null, serials);
  }
}

// The saved grid, then blank ones up to five (at least one).
function fillRows(grid, saved) {
  grid.rows.replaceChildren();
  for (const row of saved) addRow(grid, row);
  const blanks = Math.max(5 - saved.length, 1);
  for (let index = 0; index < blanks; index += 1) addRow(grid);
  renumberRows(grid.rows);
  openWith('item-suggestions', grid.form, itemSelector);
  grid.changed();
}

function addBlankRow(grid) {
  addRow(grid);
  renumberRows(grid.rows);
  openWith('item-suggestions', grid.form, itemSelector);
}

// The reviewed outsourced work goes into the first blank row as one service line.
function addServiceLine(grid, review) {
  const row = [...grid.rows.children].find((candidate) => field(candidate, 'item').value.trim() === '');
  if (!row) return;
  field(row, 'item').value = serviceLineItem(review);
  field(row, 'item').dispatchEvent(new Event('change'));
  if (field(row, 'hsn').value === '') field(row, 'hsn').value = '9987';
  field(row, 'price').value = rupeeField(review.charge);
  row.dispatchEvent(new Event('input'));
}

// Serial pickers take in what is typed in them before anything is read for a save.
function commitSerials(grid) {
  for (const row of grid.rows.children) row.dispatchEvent(new Event('trade-serial-commit'));
}

// A save found no HSN code on the row stored at `position` (from 1, among the rows with an item): its field
// is marked with `message` as the form's own checks mark a field, until a code is typed in it or the next save
// looks again (`clearHsnMarks`).
function markHsn(grid, position, message) {
  const stored = [...grid.rows.children].filter((row) => field(row, 'item').value.trim() !== '');
  const hsn = stored[position - 1] && field(stored[position - 1], 'hsn');
  if (!hsn) return;
  hsn.setCustomValidity(message);
  hsn.reportValidity();
}

function clearHsnMarks(grid) {
  for (const row of grid.rows.children) field(row, 'hsn').setCustomValidity('');
}

// What the save sends of each row: its fields and its amounts.
function saleLines(grid) {
  return [...grid.rows.children].map((row) => ({
    fields: {
      item: field(row, 'item').value,
      serial: field(row, 'serial').value,
      hsn: field(row, 'hsn').value,
      qty: field(row, 'qty').value,
      purchaseId: row.dataset.purchaseId,
    },
    amounts: amountsOf(grid, row),
  }));
}

// page: the rows' shared state above without `pickers`. The stock is replaced with `setStock` once a save
// has taken from it.
export function rowController(page) {
  const grid = { ...page, pickers: new WeakMap() };
  return {
    refreshRows: () => refreshRows(grid),
    fillRows: (saved) => fillRows(grid, saved),
    addBlankRow: () => addBlankRow(grid),
    addServiceLine: (review) => addServiceLine(grid, review),
    commitSerials: () => commitSerials(grid),
    markHsn: (position, message) => markHsn(grid, position, message),
    clearHsnMarks: () => clearHsnMarks(grid),
    saleLines: () => saleLines(grid),
    setStock: (stock) => (grid.stock = stock),
  };
}
