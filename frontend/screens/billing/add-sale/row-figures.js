// What the sale screen writes back into a row's fields: the price and discount that match a total the user
// typed, the GST rate of a saved row, and the saving line.

import { lineRatePercent, minorFromField, rupeeField } from '../../../domain/money.js';

// A typed total T (rupees) over quantity Q at price P: the unit value T/Q becomes the price when it is above
// P, else the discount P − T/Q. The row keeps T itself (`manualTotal`), so rounding here moves no paisa.
export function fieldsForTotal(totalText, qtyText, priceText) {
  const manualTotal = minorFromField(totalText);
  const qty = Number(qtyText || 0);
  if (!(qty > 0)) return { manualTotal };
  const unit = manualTotal / qty;
  const price = minorFromField(priceText);
  if (unit > price) return { manualTotal, price: rupeeField(unit), discount: '0' };
  return { manualTotal, discount: rupeeField(price - unit) };
}

// A saved row's GST rate in percent, from its own GST and taxable value (not rounded), or the invoice's rate
// when the row has no taxable value.
export const savedRowRate = (row, invoiceRateBasisPoints) => lineRatePercent(row, invoiceRateBasisPoints / 100);

const savedDigits = new Intl.NumberFormat('en-IN', { maximumFractionDigits: 2 });

export const savedLine = (savedMinor) => `You saved Rs ${savedDigits.format(savedMinor / 100)}/-`;
