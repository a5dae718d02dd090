// What the sale screen writes back into a row's fields: the price and discount that match a total the user
// typed, the GST rate of a saved row, and the saving line.

const twoDecimals = (minor) => (minor / 100).toFixed(2);

// A typed total T (rupees) over quantity Q at price P: the unit value T/Q becomes the price when it is above
// P, else the discount P − T/Q. The row keeps T itself (`manualTotal`), so rounding here moves no paisa.
export function fieldsForTotal(totalText, qtyText, priceText) {
  const manualTotal = Math.round(Number(totalText || 0) * 100);
  const qty = Number(qtyText || 0);
  if (!(qty > 0)) return { manualTotal };
  const unit = manualTotal / qty;
  const price = Math.round(Number(priceText || 0) * 100);
  if (unit > price) return { manualTotal, price: twoDecimals(unit), discount: '0' };
  return { manualTotal, discount: twoDecimals(price - unit) };
}

// A saved row's GST rate in percent, from its own GST and taxable value (not rounded), or the invoice's rate
// when the row has no taxable value.
export function savedRowRate(row, invoiceRateBasisPoints) {
  const taxable = row.totalMinor - row.gstMinor;
  if (taxable === 0) return invoiceRateBasisPoints / 100;
  return (row.gstMinor * 100) / taxable;
}

const savedDigits = new Intl.NumberFormat('en-IN', { maximumFractionDigits: 2 });

export const savedLine = (savedMinor) => `You saved Rs ${savedDigits.format(savedMinor / 100)}/-`;
