// What the sale screen writes back into a row's fields: the price and discount that match a total the user
// typed, the quantity step a saved row needs, and the saving line.

import { minorFromField, rupeeField } from '../../../domain/money.js';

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

// Whether a quantity is a whole number of hundredths, as the quantity field steps.
export const onCentSteps = (qty) => Math.abs(Number(qty) * 100 - Math.round(Number(qty) * 100)) < 1e-6;

const savedDigits = new Intl.NumberFormat('en-IN', { maximumFractionDigits: 2 });

export const savedLine = (savedMinor) => `You saved Rs ${savedDigits.format(savedMinor / 100)}/-`;
