// The Add sale page: a direct sale, the sale of a job, or the edit of an invoice's items. Rows bind to the
// stock's purchase batches and serial numbers; the page checks the stock again before it saves.

import { renderShell } from '../../../app/frame.js';
import { heldList } from '../../../app/held-lists.js';
import { navigate, switchPage } from '../../../app/navigation.js';
import { pageShowing } from '../../../app/stale-replies.js';
import { settingsMap } from '../../../app/state.js';
import { api } from '../../../bridge/api.js';
import { gstModeEnabled } from '../../../domain/gst-mode.js';
import { invoiceItems } from '../../../domain/invoice-items.js';
import { formatMoney, lineSums, minorFromField, rupeeField } from '../../../domain/money.js';
import { fixedTotalAmounts, saleInvoiceRequest, saleLineAmounts } from '../../../domain/sale-rows.js';
import { html, setMarkup } from '../../../ui/markup.js';
import { showNotice } from '../../../ui/notices.js';
import { lockSubmit } from '../../../ui/submit-lock.js';
import { attachRowDelete, renumberRows } from '../../../ui/trade-rows.js';
import { typingSaved } from '../../../ui/unsaved-input.js';
import { openJobDetail } from '../../jobs/job-detail/open-job-detail.js';
import { attachItemSuggestions, attachSerialPicker } from '../../stock/controls/index.js';
import { amountInWords, openInvoiceDialog } from '../invoice/index.js';
import { fieldsForTotal, savedLine, savedRowRate } from './row-figures.js';
import { rowsMessage, stockMessage } from './sale-checks.js';
import { reusableDraft, saveSale } from './save-sequence.js';
import { readReview, reviewKey, serviceLineItem } from './service-line.js';
import { returnInvoiceStock } from './stock-return.js';

const unfinishedItem = 'Finish selecting this item before saving.';
const noStockLeft = 'This item has no available purchased stock.';
const discountOverPrice = 'Discount cannot exceed Price.';
const itemSelector = "[data-sale='item']";

const errorText = (error) => (error instanceof Error ? error.message : String(error));
const lower = (text) =>
  String(text ?? '')
    .trim()
    .toLowerCase();

function defaultRate(gst, settings) {
  if (!gst) return 0;
  const text = String(settings.default_sales_gst_rate ?? '').trim();
  const rate = Number(text);
  return text === '' || !Number.isFinite(rate) ? 18 : rate;
}

function pageMarkup(sale) {
  const fixed = sale.job || sale.invoice;
  const from = sale.invoice ?? sale.job ?? {};
  const readOnly = fixed ? html` readonly` : '';
  const back = sale.invoice && !sale.job ? 'Back to invoice' : 'Back to job';
  const paid = sale.invoice?.paymentStatus === 'paid';
  const roundOff = sale.invoice ? rupeeField(sale.invoice.roundOffMinor ?? 0) : '0.00';
  return html`<div class="direct-sale-page">
<h2 class="direct-sale-heading"${fixed ? '' : html` hidden`}></h2>
<form id="direct-sale-form" class="panel direct-sale-form" novalidate>
  <div class="direct-sale-customer">
    <label>Customer name*<input name="customerName" list="direct-sale-customers" autocomplete="off" required value="${from.customerName ?? ''}"${readOnly}></label>
    <label>Phone number*<input name="phone" type="tel" inputmode="tel" autocomplete="off" required value="${from.phone ?? ''}"${readOnly}></label>
    <label>Address<textarea name="address" rows="2"${readOnly}>${from.address ?? ''}</textarea></label>
    <datalist id="direct-sale-customers"></datalist>
  </div>
  <div class="direct-sale-grid-wrap">
    <div class="direct-sale-grid">
      <div class="direct-sale-head" aria-hidden="true"><span>No</span><span>Item description / Serial no</span><span>HSN</span><span>Qty</span><span>Price</span><span>Discount</span><span>Net Rate</span><span class="direct-sale-gst-head">GST<small><span>Rate</span><span>Amount</span></small></span><span>Total</span><span></span></div>
      <div id="direct-sale-rows"></div>
    </div>
  </div>
  <div class="direct-sale-bottom">
    <div class="direct-sale-actions">
      <div class="direct-sale-buttons">
        <button type="button" id="direct-sale-add-row" class="button secondary">+ Add Row</button>
        <button type="submit" class="button">Save</button>
        <label class="direct-sale-payment">Payment status<select name="paymentStatus"><option value="unpaid">Unpaid</option><option value="paid"${paid ? html` selected` : ''}>Paid</option></select></label>
        <button type="button" id="direct-sale-clear" class="button secondary">Clear</button>
        ${fixed ? html`<button type="button" id="sales-context-back" class="button secondary" aria-label="${back}">${back}</button>` : ''}
      </div>
      <p id="direct-sale-words" class="direct-sale-words"></p>
    </div>
    <div class="direct-sale-summary">
      <p id="direct-sale-saved" class="direct-sale-saved">You saved Rs 0/-</p>
      <div><span>Taxable</span><strong id="direct-sale-taxable">₹0.00</strong></div>
      <div><span>GST</span><strong id="direct-sale-gst">₹0.00</strong></div>
      <label><span>Round Off</span><input id="direct-sale-round" name="roundOff" type="number" step="0.01" min="-1" max="1" value="${roundOff}"></label>
      <div class="direct-sale-grand"><span>GRAND TOTAL</span><strong id="direct-sale-total">₹0.00</strong></div>
    </div>
  </div>
</form>
</div>`;
}

function rowMarkup(gst, rate) {
  const disabled = gst ? '' : html` disabled`;
  return html`<span class="trade-row-number"></span>
<div class="direct-sale-item"><input type="text" data-sale="item" placeholder="Type item name" aria-label="Item description" autocomplete="off"><select data-sale="batch" aria-label="Purchased stock" hidden></select><input type="hidden" data-sale="serial"></div>
<input data-sale="hsn" inputmode="numeric" aria-label="HSN"${disabled}>
<input data-sale="qty" type="number" min="0.01" step="0.01" value="1" aria-label="Qty">
<input data-sale="price" type="number" min="0" step="0.01" aria-label="Price">
<input data-sale="discount" type="number" min="0" step="0.01" value="0" aria-label="Discount">
<input data-sale="rate" readonly tabindex="-1" aria-label="Net Rate" value="0.00">
<input data-sale="gstRate" type="number" min="0" max="100" step="0.01" value="${rate}" aria-label="GST rate"${disabled}>
<input data-sale="gstAmount" readonly tabindex="-1" aria-label="GST amount" value="0.00">
<input data-sale="total" type="number" min="0" step="0.01" aria-label="Total">
<button type="button" class="row-clear-button">×</button>`;
}

// Loads what the page binds to; null when a list cannot be read (the page on show stays).
async function loadLists() {
  try {
    const [settings, itemMaster, customers, stock, purchases] = await Promise.all([
      api.settings(),
      heldList('itemMaster'),
      api.customers(),
      heldList('stockItems'),
      heldList('purchases'),
    ]);
    return { settings: settingsMap(settings), itemMaster, customers, stock, purchases };
  } catch {
    return null;
  }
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
  const gst = sale.invoice ? sale.invoice.documentType === 'tax_invoice' : gstModeEnabled(lists.settings);
  const rate = defaultRate(gst, lists.settings);
  // The held list is shared with the item suggestions; an invoice's own rows go back into a copy.
  let stock = sale.invoice ? structuredClone(lists.stock) : lists.stock;
  const direct = !sale.job && !sale.invoice;
  const savedRows = sale.invoice ? invoiceItems(sale.invoice) : [];
  returnInvoiceStock(stock, lists.purchases, savedRows);

  renderShell(pageMarkup(sale));
  const form = document.getElementById('direct-sale-form');
  const rows = document.getElementById('direct-sale-rows');
  const heading = document.querySelector('.direct-sale-heading');
  const roundOff = document.getElementById('direct-sale-round');
  const field = (row, kind) => row.querySelector(`[data-sale='${kind}']`);
  const pickers = new WeakMap();

  const showHeading = () => {
    if (sale.invoice) heading.textContent = `Edit invoice ${sale.invoice.invoiceNumber}`;
    else if (sale.job) heading.textContent = `Add sale · ${sale.job.jobNumber}`;
  };
  showHeading();

  setMarkup(
    document.getElementById('direct-sale-customers'),
    lists.customers.map((customer) => html`<option value="${customer.name}" label="${customer.phone}"></option>`),
  );
  const customerField = (name) => form.elements.namedItem(name);
  customerField('customerName').addEventListener('change', () => {
    const chosen = lower(customerField('customerName').value);
    const match = lists.customers.find((customer) => lower(customer.name) === chosen);
    if (!match || !direct) return;
    customerField('phone').value = match.phone;
    customerField('address').value = match.address ?? '';
  });

  const masterEntry = (item) => lists.itemMaster.find((entry) => lower(entry.name) === lower(item));
  const batchesOf = (item) => stock.filter((entry) => lower(entry.itemDescription) === lower(item));
  const serialsOf = (batches) => batches.flatMap((entry) => entry.availableSerialNumbers);

  function amountsOf(row) {
    const values = ['price', 'discount', 'qty', 'gstRate'].map((kind) => field(row, kind).value);
    if (!gst) values[3] = 0;
    if (row.dataset.manualTotal !== undefined) return fixedTotalAmounts(...values, Number(row.dataset.manualTotal));
    return saleLineAmounts(...values);
  }

  // The totals are those of the rows the save sends (saleInvoiceRequest), so the grand total shown is the
  // stored one.
  function recompute() {
    const billed = [];
    for (const row of rows.children) {
      const price = Number(field(row, 'price').value || 0);
      const discount = Number(field(row, 'discount').value || 0);
      field(row, 'discount').setCustomValidity(discount > price ? discountOverPrice : '');
      const amounts = amountsOf(row);
      field(row, 'rate').value = rupeeField(amounts.netRateMinor);
      field(row, 'gstAmount').value = rupeeField(amounts.gstMinor);
      if (document.activeElement !== field(row, 'total')) field(row, 'total').value = rupeeField(amounts.totalMinor);
      if (field(row, 'item').value.trim() !== '') billed.push(amounts);
    }
    const { taxableMinor, gstMinor, totalMinor } = lineSums(billed);
    const grand = totalMinor + minorFromField(roundOff.value);
    const saved = billed.reduce((sum, amounts) => sum + amounts.savedMinor, 0);
    document.getElementById('direct-sale-taxable').textContent = formatMoney(taxableMinor);
    document.getElementById('direct-sale-gst').textContent = formatMoney(gstMinor);
    document.getElementById('direct-sale-total').textContent = formatMoney(grand);
    document.getElementById('direct-sale-words').textContent = amountInWords(grand);
    document.getElementById('direct-sale-saved').textContent = savedLine(saved);
  }

  // Binds a row to the batch its batch list has selected, taking price, discount, HSN and rate from it or
  // from the item master.
  function bindToBatch(row, chosenSerials = []) {
    const batchId = field(row, 'batch').value;
    const batch = stock.find((entry) => String(entry.purchaseId) === batchId) ?? null;
    const master = masterEntry(field(row, 'item').value);
    delete row.dataset.manualTotal;
    row.dataset.purchaseId = batch ? String(batch.purchaseId) : '';
    pickers.get(row).set(batch, chosenSerials);
    const price = batch?.mrpMinor || master?.saleRateMinor || 0;
    const saleValue = batch?.unitSaleMinor || master?.saleRateMinor || 0;
    field(row, 'price').value = rupeeField(price);
    field(row, 'discount').value = rupeeField(Math.max(0, price - saleValue));
    field(row, 'hsn').value = batch?.hsnCode || master?.hsnCode || '';
    const points = batch ? batch.gstRateBasisPoints : (master?.gstRateBasisPoints ?? rate * 100);
    field(row, 'gstRate').value = gst ? String(points / 100) : '0';
    if (batch) field(row, 'qty').max = String(batch.availableQuantity);
    else field(row, 'qty').removeAttribute('max');
    recompute();
  }

  function fillBatchList(row, item) {
    const batches = batchesOf(item);
    const entries = batches.length
      ? batches.map(
          (entry) =>
            html`<option value="${entry.purchaseId}">Stock #${entry.purchaseId} · ${entry.availableQuantity} available</option>`,
        )
      : html`<option value="">No purchased stock</option>`;
    setMarkup(field(row, 'batch'), entries);
    return batches;
  }

  function chooseItem(row) {
    const item = field(row, 'item').value;
    const batchList = field(row, 'batch');
    if (lower(item) === row.dataset.confirmedItem && batchList.options.length) return;
    row.dataset.confirmedItem = lower(item);
    const batches = fillBatchList(row, item);
    const purchasedBefore = lists.purchases.some((entry) => lower(entry.itemDescription) === lower(item));
    field(row, 'item').setCustomValidity(batches.length === 0 && purchasedBefore ? noStockLeft : '');
    bindToBatch(row);
    pickers.get(row).choices(serialsOf(batches));
  }

  function clearBinding(row) {
    setMarkup(field(row, 'batch'), '');
    pickers.get(row).clear();
    row.dataset.confirmedItem = '';
    row.dataset.purchaseId = '';
    const item = field(row, 'item').value;
    field(row, 'item').setCustomValidity(item.trim() ? unfinishedItem : '');
    if (field(row, 'hsn').value === '' && lower(item).startsWith('service')) field(row, 'hsn').value = '9987';
  }

  // The first serial chosen decides the batch among those of the item.
  function serialAdded(row, serial) {
    if (field(row, 'serial').value !== '') return;
    const batch = batchesOf(field(row, 'item').value).find((entry) =>
      entry.availableSerialNumbers.some((candidate) => lower(candidate) === lower(serial)),
    );
    if (!batch) return;
    if (String(batch.purchaseId) !== row.dataset.purchaseId) {
      field(row, 'batch').value = String(batch.purchaseId);
      bindToBatch(row);
    }
    pickers.get(row).choices(batch.availableSerialNumbers);
  }

  function addRow(saved = null) {
    const row = document.createElement('div');
    row.className = 'sale-row direct-sale-row';
    setMarkup(row, rowMarkup(gst, rate));
    rows.append(row);
    pickers.set(row, attachSerialPicker(row, 'sale'));
    attachRowDelete(row, rows, recompute);
    row.dataset.purchaseId = '';
    row.dataset.confirmedItem = '';
    if (saved) showSavedRow(row, saved);

    field(row, 'item').addEventListener('input', () => clearBinding(row));
    field(row, 'item').addEventListener('change', () => chooseItem(row));
    row.addEventListener('trade-serial-add', (event) => serialAdded(row, event.detail));
    row.addEventListener('trade-serial-empty', () =>
      pickers.get(row).choices(serialsOf(batchesOf(field(row, 'item').value))),
    );
    for (const kind of ['price', 'discount', 'qty', 'gstRate'])
      field(row, kind).addEventListener('input', () => delete row.dataset.manualTotal);
    field(row, 'total').addEventListener('input', () => {
      const figures = fieldsForTotal(field(row, 'total').value, field(row, 'qty').value, field(row, 'price').value);
      row.dataset.manualTotal = String(figures.manualTotal);
      if (figures.price !== undefined) field(row, 'price').value = figures.price;
      if (figures.discount !== undefined) field(row, 'discount').value = figures.discount;
    });
    row.addEventListener('input', recompute);
    field(row, 'total').addEventListener('change', recompute);
    return row;
  }

  // A stored row keeps its own total; its batch is offered with the invoice's units returned.
  function showSavedRow(row, saved) {
    field(row, 'item').value = saved.item ?? '';
    field(row, 'hsn').value = saved.hsn ?? '';
    field(row, 'qty').value = String(saved.qty ?? 1);
    field(row, 'price').value = rupeeField(saved.priceMinor ?? 0);
    field(row, 'discount').value = rupeeField(saved.discountMinor ?? 0);
    // The rate is taken from the row's own GST unrounded, so no step may refuse it: the row stays savable.
    const gstRate = field(row, 'gstRate');
    gstRate.step = 'any';
    gstRate.value = gst ? String(savedRowRate(saved, sale.invoice.taxRateBasisPoints)) : '0';
    row.dataset.manualTotal = String(saved.totalMinor ?? 0);
    const batches = fillBatchList(row, saved.item);
    row.dataset.confirmedItem = lower(saved.item);
    const batch = Number.isSafeInteger(saved.purchaseId)
      ? batches.find((entry) => entry.purchaseId === saved.purchaseId)
      : undefined;
    const serials = String(saved.serial ?? '')
      .split('\n')
      .map((serial) => serial.trim())
      .filter(Boolean);
    if (batch) {
      field(row, 'batch').value = String(batch.purchaseId);
      row.dataset.purchaseId = String(batch.purchaseId);
      field(row, 'qty').max = String(batch.availableQuantity);
      pickers.get(row).set(batch, serials);
    } else {
      setMarkup(field(row, 'batch'), '');
      field(row, 'serial').value = serials.join('\n');
      pickers.get(row).set(null, serials);
    }
  }

  function fillRows(saved) {
    rows.replaceChildren();
    for (const row of saved) addRow(row);
    const blanks = Math.max(5 - saved.length, 1);
    for (let index = 0; index < blanks; index += 1) addRow();
    renumberRows(rows);
    attachItemSuggestions(form, itemSelector);
    recompute();
  }

  // The outsourced work reviewed for this job goes into the first blank row as one service line.
  function addServiceLine() {
    const review = sale.job ? readReview(sessionStorage, sale.job.id) : null;
    if (!review) return;
    const row = [...rows.children].find((candidate) => field(candidate, 'item').value.trim() === '');
    if (!row) return;
    field(row, 'item').value = serviceLineItem(review);
    field(row, 'item').dispatchEvent(new Event('change'));
    if (field(row, 'hsn').value === '') field(row, 'hsn').value = '9987';
    field(row, 'price').value = rupeeField(review.charge);
    row.dispatchEvent(new Event('input'));
  }

  fillRows(savedRows);
  addServiceLine();

  document.getElementById('direct-sale-add-row').addEventListener('click', () => {
    addRow();
    renumberRows(rows);
    attachItemSuggestions(form, itemSelector);
  });
  roundOff.addEventListener('input', recompute);
  document.getElementById('direct-sale-clear').addEventListener('click', () => {
    const kept = ['customerName', 'phone', 'address'].map((name) => [name, customerField(name).value]);
    form.reset();
    if (!direct) for (const [name, value] of kept) customerField(name).value = value;
    form.elements.namedItem('paymentStatus').value = 'unpaid';
    fillRows([]);
    roundOff.value = '0.00';
    recompute();
  });
  document.getElementById('sales-context-back')?.addEventListener('click', () => goBack(sale));

  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    for (const row of rows.children) row.dispatchEvent(new Event('trade-serial-commit'));
    recompute();
    if (!form.reportValidity()) return;

    const customer = Object.fromEntries(
      ['customerName', 'phone', 'address'].map((name) => [name, customerField(name).value]),
    );
    const lines = [...rows.children].map((row) => ({
      fields: {
        item: field(row, 'item').value,
        serial: field(row, 'serial').value,
        hsn: field(row, 'hsn').value,
        qty: field(row, 'qty').value,
        purchaseId: row.dataset.purchaseId,
      },
      amounts: amountsOf(row),
    }));
    const figures = (jobId) =>
      saleInvoiceRequest(lines, {
        jobId,
        gstEnabled: gst,
        roundOff: roundOff.value,
        paymentStatus: form.elements.namedItem('paymentStatus').value,
        documentType: sale.invoice?.documentType,
      });
    const { rows: saleRows, grandTotalMinor } = figures(null);
    const refusal = rowsMessage(saleRows, gst);
    if (refusal) return showNotice(refusal, 'error');

    const unlock = lockSubmit(form);
    if (!unlock) return;
    try {
      const draft = sale.invoice ? null : reusableDraft(sale.draft, customer);
      const ownInvoice = sale.invoice ?? draft?.invoice ?? null;
      const fresh = await api.stockItems();
      if (ownInvoice) returnInvoiceStock(fresh, lists.purchases, invoiceItems(ownInvoice));
      const shortage = stockMessage(saleRows, fresh);
      if (shortage) return showNotice(shortage, 'error');

      const updating = sale.invoice !== null;
      const invoice = await saveSale(
        api,
        {
          invoice: sale.invoice,
          jobId: sale.job?.id ?? null,
          draft: sale.draft,
          customer,
          grandTotalMinor,
          request: (jobId) => figures(jobId).request,
        },
        (kept) => (sale.draft = kept),
      );
      if (sale.job) sessionStorage.removeItem(reviewKey(sale.job.id));
      // What stays on the page is saved now: Escape leaves it without asking.
      typingSaved(form);
      if (!direct) {
        // From here on the page edits the saved invoice, so a further Save updates it and returns its rows
        // to the stock it checks against.
        sale.invoice = invoice;
        showHeading();
      }
      try {
        await openInvoiceDialog(invoice);
      } catch {
        // The invoice is saved; the notice below says so even when its dialog cannot open.
      }
      showNotice(updating ? 'Invoice changes saved.' : `Invoice ${invoice.invoiceNumber} created.`);
      if (direct) {
        try {
          stock = await api.stockItems();
        } catch {
          // The old list stays; the stock check before the next save reads the list again.
        }
        fillRows([]);
      }
    } catch (error) {
      showNotice(errorText(error), 'error');
    } finally {
      unlock();
    }
  });
}

async function goBack(sale) {
  if (sale.job) {
    navigate('dashboard');
    openJobDetail(sale.job.id);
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
