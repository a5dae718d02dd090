// How a document's tax divides between the centre and the states, as the printed forms state it: within the
// business's state CGST and SGST take half each, the odd paisa going to CGST; to another state it is all
// IGST.

import { isInterState } from '../../../print/index.js';
import { apportionTax, formatMoney } from '../../../domain/money.js';

// {cgstMinor, sgstMinor, igstMinor} of the tax for a place of supply.
export const gstSplit = (settings, placeOfSupply, taxMinor) =>
  apportionTax(taxMinor, isInterState(settings, placeOfSupply));

// The split as one line of text; empty for a document without tax.
export function gstSplitText(settings, document) {
  const tax = document.taxMinor ?? 0;
  if (!tax) return '';
  const { cgstMinor, sgstMinor, igstMinor } = gstSplit(settings, document.placeOfSupply, tax);
  if (igstMinor) return `IGST: ${formatMoney(igstMinor)}`;
  return `CGST: ${formatMoney(cgstMinor)} · SGST: ${formatMoney(sgstMinor)}`;
}

// Whether a document's sheet speaks of GST at all: a tax invoice always, an estimate as it always has (its
// prices may become a tax invoice's), another invoice only when it carries tax. A bill without GST prints no
// GST column, no note on what its prices include and no tax among its totals.
export const speaksOfGst = (document) =>
  document.documentType === 'tax_invoice' || document.documentType === 'estimate' || (document.taxMinor ?? 0) !== 0;
