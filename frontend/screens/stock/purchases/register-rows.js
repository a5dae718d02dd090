import { formatIsoDate } from '../../../domain/dates.js';
import { gstRateLabel } from '../../../domain/gst-rates.js';
import { formatMoney } from '../../../domain/money.js';
import { figureLines, html } from '../../../ui/markup.js';

// The purchase register's rows. Each purchase keeps the lower-cased texts of its Vendor cell (name followed
// directly by the GSTIN) and of its item cell (description followed directly by the HSN and serial line),
// made once when the list loads, so a keystroke in a filter only compares texts.

// What the item cell shows under the description, before the serial numbers.
const serialPrefix = (purchase) => `HSN ${purchase.hsnCode} · Serial `;
const itemLine = (purchase) => `${serialPrefix(purchase)}${purchase.serialNumber}`;

export function registerEntry(purchase) {
  return {
    purchase,
    vendorKey: `${purchase.vendorName}${purchase.vendorGstin}`.toLowerCase(),
    itemKey: `${purchase.itemDescription}${itemLine(purchase)}`.toLowerCase(),
  };
}

// The entries whose cells contain both filter texts, trimmed and ignoring case; an empty text matches all.
export function matchingEntries(entries, vendorText, itemText) {
  const vendor = vendorText.trim().toLowerCase();
  const item = itemText.trim().toLowerCase();
  if (vendor === '' && item === '') return entries;
  return entries.filter((entry) => entry.vendorKey.includes(vendor) && entry.itemKey.includes(item));
}

export function gstLine(purchase) {
  const split = purchase.gstType === 'inter' ? 'IGST' : 'CGST + SGST';
  return `${split} ${gstRateLabel(purchase.gstRateBasisPoints)}`;
}

export function registerRowMarkup(purchase) {
  const tax = purchase.cgstMinor + purchase.sgstMinor + purchase.igstMinor;
  return html`<tr>
<td class="purchase-register-date figure" data-label="Date / Invoice"><strong>${formatIsoDate(purchase.purchaseDate)}</strong><small>${purchase.purchaseInvoiceNumber}</small></td>
<td data-label="Vendor"><strong>${purchase.vendorName}</strong><small class="figure">${purchase.vendorGstin}</small></td>
<td data-label="Item / HSN / Serial">${purchase.itemDescription}<small>${serialPrefix(purchase)}${figureLines(purchase.serialNumber)}</small></td>
<td class="figure" data-label="Taxable">${formatMoney(purchase.taxableMinor)}</td>
<td data-label="GST"><span class="figure">${formatMoney(tax)}</span><small>${gstLine(purchase)}</small></td>
<td class="figure" data-label="Total"><strong>${formatMoney(purchase.totalMinor)}</strong></td>
<td><button type="button" class="button secondary" data-edit-purchase="${purchase.id}">Edit</button></td>
</tr>`;
}

export const emptyRegisterMarkup = html`<tr><td colspan="7" class="empty">No purchases recorded.</td></tr>`;
