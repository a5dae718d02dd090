// The page's money rules, each written once: typed rupee fields as paise, paise as the three rupee texts
// (currency, field, CSV), the split of a GST-inclusive amount, the division of a tax between CGST and SGST
// or IGST, and what a line's figures say about its taxable value and rate. Money is a whole number of paise;
// products are rounded once, a half towards positive infinity (Math.round). The back end follows the same
// split and division (src/core/gst.cpp); tests/money_cases.json holds the figures both are tried on.

export const rupees = new Intl.NumberFormat('en-IN', { style: 'currency', currency: 'INR' });

// A field's number; an empty or non-numeric field counts as 0.
export function numberFromField(value) {
  const number = typeof value === 'number' ? value : Number(String(value ?? '').trim() || 0);
  return Number.isFinite(number) ? number : 0;
}

// A rupee field in paise: round(amount × 100).
export const minorFromField = (value) => Math.round(numberFromField(value) * 100);

// Paise as an exact decimal text with two decimals, from the digits, so that no amount gains or loses a
// paisa to floating point ("-0.50", "1000.00"); a fraction of a paisa is rounded by toFixed.
function decimalRupees(minor) {
  if (!Number.isSafeInteger(minor)) return (Number(minor) / 100).toFixed(2);
  const sign = minor < 0 ? '-' : '';
  const digits = String(Math.abs(minor)).padStart(3, '0');
  return `${sign}${digits.slice(0, -2)}.${digits.slice(-2)}`;
}

// Paise as rupee text: "₹1,00,000.50". An absent amount is "Not set"; null counts as 0.
export function formatMoney(minor) {
  if (minor === undefined) return 'Not set';
  return rupees.format(decimalRupees(Number(minor ?? 0)));
}

// Paise as the value of a rupee input: two decimals, no sign or separators ("123.50").
export const rupeeField = (minor) => decimalRupees(Number(minor ?? 0));

// Paise as rupees in shortest decimal form (a spreadsheet cell, a plain number field): 12350 gives "123.5",
// 1999 "19.99", -50 "-0.5", 0 "0".
export function rupeesPlain(minor) {
  const paise = minor ?? 0;
  if (!Number.isSafeInteger(paise)) return String(Number(paise) / 100);
  return decimalRupees(paise).replace(/\.?0+$/, '');
}

// A GST-inclusive amount split into its taxable value and its tax at a rate in per cent:
// taxable = round(amount × 100 / (100 + rate)). At a whole number of basis points the quotient is taken
// exactly, as the back end's integer split takes it; only a rate finer than that (a saved row's own rate)
// is divided in floating point.
export function inclusiveSplit(amountMinor, ratePercent) {
  // A rate typed in per cent reaches basis points up to floating-point noise (0.07 × 100 is 7.000000000000001).
  const nearest = Math.round(ratePercent * 100);
  const basisPoints = Math.abs(ratePercent * 100 - nearest) < 1e-9 ? nearest : Number.NaN;
  let taxableMinor;
  if (Number.isSafeInteger(amountMinor) && Number.isSafeInteger(basisPoints) && basisPoints > -10000) {
    const divisor = 10000n + BigInt(basisPoints);
    const scaled = BigInt(amountMinor) * 10000n;
    // Floor of (scaled + divisor / 2) / divisor: a half rounded up, on either side of 0.
    const numerator = scaled * 2n + divisor;
    const quotient = numerator / (divisor * 2n);
    taxableMinor = Number(numerator % (divisor * 2n) < 0n ? quotient - 1n : quotient);
  } else {
    taxableMinor = Math.round((amountMinor * 100) / (100 + ratePercent));
  }
  return { taxableMinor, taxMinor: amountMinor - taxableMinor };
}

// A tax within the state halves into CGST and SGST, CGST taking the odd paisa; to another state it is IGST.
export function apportionTax(taxMinor, interState) {
  if (interState) return { cgstMinor: 0, sgstMinor: 0, igstMinor: taxMinor };
  const sgstMinor = Math.floor(taxMinor / 2);
  return { cgstMinor: taxMinor - sgstMinor, sgstMinor, igstMinor: 0 };
}

// The tax of each line divided so that each line's parts add up to its GST and each column adds up to the
// division of the lines' total tax: the odd paisa of the first odd line goes to CGST, of the next to SGST,
// and so on alternately.
export function apportionLines(gstMinors, interState) {
  let oddToCgst = true;
  return gstMinors.map((gstMinor) => {
    if (interState) return apportionTax(gstMinor, true);
    const half = Math.floor(gstMinor / 2);
    if (gstMinor - 2 * half === 0) return { cgstMinor: half, sgstMinor: half, igstMinor: 0 };
    const parts = oddToCgst
      ? { cgstMinor: half + 1, sgstMinor: half, igstMinor: 0 }
      : { cgstMinor: half, sgstMinor: half + 1, igstMinor: 0 };
    oddToCgst = !oddToCgst;
    return parts;
  });
}

// A document's taxable value: its subtotal less its discount (absent figures counting as 0).
export const documentTaxableMinor = (document) => (document.subtotalMinor ?? 0) - (document.discountMinor ?? 0);

// A line's taxable value: its GST-inclusive total less its GST (an absent GST counting as 0).
export const lineTaxableMinor = (line) => (Number(line.totalMinor) || 0) - (Number(line.gstMinor) || 0);

// Whether a saved line's figures may be kept as they are: whole paise, the GST from 0 to the total.
export const keepsItsFigures = (line) =>
  Number.isSafeInteger(line.totalMinor) &&
  Number.isSafeInteger(line.gstMinor) &&
  line.gstMinor >= 0 &&
  line.gstMinor <= line.totalMinor;

// Whether a GST rate in basis points gives a line the GST it holds: the rate's split of the line's
// GST-inclusive total comes to the line's GST, or to a paisa either side of it. A document's tax shared over
// its lines (a converted estimate's, by largest remainder) moves a line that far from its own split and no
// further; any rate but the one a line was sold at misses its GST by more, but on a line of a few paise.
export function rateGivesLineGst(line, points) {
  return keepsItsFigures(line) && Math.abs(inclusiveSplit(line.totalMinor, points / 100).taxMinor - line.gstMinor) <= 1;
}

// The GST rate a line records it was sold at, in basis points, else null. A recorded rate counts when it is a
// whole number from 0 to 100 % that gives the line its own GST; any other is read as not recorded, as for a
// line saved before lines recorded their rate: one of an outside writer, or stored before rates were checked.
export function recordedRateBasisPoints(line) {
  const points = line?.gstRateBasisPoints;
  const inForm = Number.isSafeInteger(points) && points >= 0 && points <= 10000;
  return inForm && rateGivesLineGst(line, points) ? points : null;
}

// A line's GST rate in per cent, unrounded, from its own GST and taxable value; `otherwise` when it has none.
export function impliedRatePercent(line, otherwise = 0) {
  const taxable = lineTaxableMinor(line);
  return taxable === 0 ? otherwise : ((Number(line.gstMinor) || 0) * 100) / taxable;
}

// A line's GST rate in per cent: the one it records, else the one its own figures imply. A tiny line's GST
// is a few paise, which imply a rate far from the one it was sold at (₹0.05 at 18 % has ₹0.01 of GST: 25 %).
export function lineRatePercent(line, otherwise = 0) {
  const recorded = recordedRateBasisPoints(line);
  return recorded === null ? impliedRatePercent(line, otherwise) : recorded / 100;
}

// What a list of lines adds up to: taxable values, GST and GST-inclusive totals.
export function lineSums(lines) {
  let taxableMinor = 0;
  let gstMinor = 0;
  for (const line of lines) {
    taxableMinor += lineTaxableMinor(line);
    gstMinor += Number(line.gstMinor) || 0;
  }
  return { taxableMinor, gstMinor, totalMinor: taxableMinor + gstMinor };
}
