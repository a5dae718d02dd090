// The arithmetic of one purchase row. The row keeps its unit price without GST in minor units, unrounded
// (`purchaseUnitNetMinor`); the GST-inclusive row total, its net value and its GST follow from it, so a
// change of quantity or rate keeps the unit price. Typed amounts and the GST split follow the page's money
// rules (domain/money.js).

import { inclusiveSplit, minorFromField, numberFromField, rupeeField } from '../../../domain/money.js';

const basisPointsScale = 10000;

// Unit price from a typed rate (rupees per unit without GST).
export const unitNetFromRate = (rateText) => numberFromField(rateText) * 100;

// Unit price from a typed GST-inclusive row total at `rate` basis points over `quantity` units.
export function unitNetFromTotal(totalText, quantity, rate) {
  if (!(quantity > 0)) return 0;
  return (minorFromField(totalText) * basisPointsScale) / (basisPointsScale + rate) / quantity;
}

// The row's figures in minor units: the GST-inclusive total, the net value taken back out of it, and the GST.
export function rowFigures(unitNet, quantity, rate) {
  const total = Math.round((unitNet * quantity * (basisPointsScale + rate)) / basisPointsScale);
  const { taxableMinor, taxMinor } = inclusiveSplit(total, rate / 100);
  return { total, net: taxableMinor, gst: taxMinor };
}

// The rate field's text: four decimals, the last two dropped when both are zero (12.34, 12.345 stays 12.3450).
export function rateText(unitNet) {
  return (unitNet / 100).toFixed(4).replace(/(\.\d\d)00$/, '$1');
}

// The discount per unit (MRP less the sales price) as shown, and whether the sales price exceeds the MRP.
// Without an MRP there is no cap.
export function discountOf(mrpText, salesText) {
  if (String(mrpText ?? '').trim() === '') return { text: '0.00', overMrp: false };
  const discount = minorFromField(mrpText) - minorFromField(salesText);
  return { text: rupeeField(discount), overMrp: discount < 0 };
}

// The entry's totals over the rows that hold an item, with freight and round-off added to the grand total.
export function entryTotals(rows, freightText, roundOffText) {
  let net = 0;
  let gst = 0;
  let rowSum = 0;
  for (const row of rows) {
    net += row.net;
    gst += row.gst;
    rowSum += row.total;
  }
  const freight = minorFromField(freightText);
  const roundOff = minorFromField(roundOffText);
  return { net, gst, freight, roundOff, grand: rowSum + freight + roundOff };
}
