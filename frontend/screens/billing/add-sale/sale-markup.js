// The Add sale page's markup: the customer, the grid of sale rows, the buttons and the summary, and one row.

import { rupeeField } from '../../../domain/money.js';
import { html } from '../../../ui/markup.js';

export function pageMarkup(sale) {
  const fixed = sale.job || sale.invoice;
  const from = sale.invoice ?? sale.job ?? {};
  const readOnly = fixed ? html` readonly` : '';
  const back = sale.invoice && !sale.job ? 'Back to invoice' : 'Back to job';
  const paid = sale.invoice?.paymentStatus === 'paid';
  const roundOff = sale.invoice ? rupeeField(sale.invoice.roundOffMinor ?? 0) : '0.00';
  return html`<div class="direct-sale-page">
<h2 class="direct-sale-heading"${fixed ? '' : html` hidden`}></h2>
<p id="direct-sale-type-change" class="direct-sale-type-change" role="status" hidden></p>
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

export function rowMarkup(gst, rate) {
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
