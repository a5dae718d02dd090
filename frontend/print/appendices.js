// The pages that follow a printed sheet: the terms and the discount details. Each starts on a new page in
// print.

import { formatMoney } from '../domain/money.js';
import { lineDiscountMinor, totalSavingsMinor, unitQuantity } from '../domain/document-lines.js';
import { html } from '../ui/markup.js';
import { scriptText } from './script-text.js';

// A text with its line breaks kept, as markup; its letters of the scripts of India marked (scriptText).
export function multiline(text) {
  const lines = String(text)
    .split(/\r\n|\r|\n/)
    .map(scriptText);
  return html`${lines.map((line, index) => (index === 0 ? line : html`<br>${line}`))}`;
}

// The terms page, or an empty text when there are no terms.
export function termsAppendix(terms) {
  if (!terms) return '';
  return html`<section class="document-terms-appendix"><h2>Terms &amp; Conditions</h2><p>${multiline(terms)}</p></section>`;
}

const isPresent = (value) => value !== undefined && value !== null;

// A line's discount per unit, or an empty text for a line without a usable quantity.
export function unitDiscountText(item) {
  const qty = unitQuantity(item);
  return qty === null ? '' : formatMoney(Math.round(lineDiscountMinor(item) / qty));
}

// The discount page: one row per line and the total saved; an empty text when no line carries a price or a
// discount and the document has no discount.
export function discountDetailsAppendix(items, documentDiscountMinor = 0) {
  const priced = items.some((item) => isPresent(item.priceMinor) || isPresent(item.discountMinor));
  if (!priced && !documentDiscountMinor) return '';
  const rows = items.map(
    (item) =>
      html`<tr><td>${item.item}</td><td>${quantityText(item)}</td><td>${unitDiscountText(item)}</td><td>${formatMoney(lineDiscountMinor(item))}</td></tr>`,
  );
  const table =
    rows.length === 0
      ? ''
      : html`<table><thead><tr><th>Item</th><th>Qty</th><th>Discount per unit</th><th>Discount total</th></tr></thead><tbody>${rows}</tbody></table>`;
  const saved = formatMoney(totalSavingsMinor(items, documentDiscountMinor));
  return html`<section class="print-pricing-appendix"><h2>Discount details</h2><p class="print-pricing-note"><small>Price and Discount include GST; Net rate excludes GST.</small></p>${table}<p class="print-pricing-saved">You saved ${saved}</p></section>`;
}

// The quantity as the line stores it, when it is a number.
export const quantityText = (item) => (typeof item.qty === 'number' && Number.isFinite(item.qty) ? item.qty : '');
