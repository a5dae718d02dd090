// The sale-row arithmetic of the sale screen: a row's amounts from its price, discount, quantity and GST
// rate (or from a total the user typed, or as a saved row was issued), the rate a saved row was sold at, the
// sale row it stores, and the invoice request made of the rows.
// Prices are GST-inclusive: the taxable value is taken out of the total. Every product is rounded once, a
// half towards positive infinity, which is what Math.round does.

import { gstModeDocumentType } from './document-types.js';
import { gstRatesBasisPoints } from './gst-rates.js';
import { invoiceItems, saleRowList } from './invoice-items.js';
import {
  impliedRatePercent,
  inclusiveSplit,
  keepsItsFigures,
  lineSums,
  lineTaxableMinor,
  minorFromField,
  numberFromField,
  rateGivesLineGst,
  recordedRateBasisPoints,
} from './money.js';
import { oneLine } from './one-line.js';

// The rate field's percentage in basis points, as a row records the rate it is sold at.
const rateBasisPoints = (rate) => Math.round(numberFromField(rate) * 100);

// Price and discount per unit in rupees, quantity, GST rate in percent.
export function saleLineAmounts(price, discount, qty, rate) {
  const quantity = numberFromField(qty);
  const priceMinor = minorFromField(price);
  const discountMinor = minorFromField(discount);
  const netRateMinor = priceMinor - discountMinor;
  const totalMinor = Math.round(quantity * netRateMinor);
  const { taxableMinor, taxMinor } = inclusiveSplit(totalMinor, numberFromField(rate));
  return {
    priceMinor,
    discountMinor,
    netRateMinor,
    totalMinor,
    taxableMinor,
    gstMinor: taxMinor,
    gstRateBasisPoints: rateBasisPoints(rate),
    savedMinor: Math.round(quantity * discountMinor),
  };
}

// The amounts of a row whose total the user typed (in minor units): the other figures follow the total,
// and the net rate is left unrounded.
export function fixedTotalAmounts(price, discount, qty, rate, totalMinor) {
  const quantity = numberFromField(qty);
  const priceMinor = minorFromField(price);
  const { taxableMinor, taxMinor } = inclusiveSplit(totalMinor, numberFromField(rate));
  return {
    priceMinor,
    discountMinor: minorFromField(discount),
    netRateMinor: totalMinor / Math.max(quantity, 0.01),
    totalMinor,
    taxableMinor,
    gstMinor: taxMinor,
    gstRateBasisPoints: rateBasisPoints(rate),
    savedMinor: Math.max(0, Math.round(priceMinor * quantity) - totalMinor),
  };
}

// The amounts of a saved row shown again and not changed: its stored total and GST stay as they were issued,
// whatever its rate would make of the total now. A conversion shares its tax over the lines, so a line's
// GST may be a paisa off its own split, and an older row may have been stored at an unrounded rate.
export function keptAmounts(price, discount, qty, rate, totalMinor, gstMinor) {
  return {
    ...fixedTotalAmounts(price, discount, qty, rate, totalMinor),
    taxableMinor: totalMinor - gstMinor,
    gstMinor,
  };
}

// The GST rate in per cent that a saved row was sold at. A row records it (gstRateBasisPoints) since rows
// do; a row without a rate that counts (an older one, or one whose recorded rate does not give it its GST) is
// given the first of the shop's rates that gives it its stored GST (rateGivesLineGst): those of `shop` in order ({batch, master, defaultRate}, in basis points: the rate of the purchase batch
// it took units from, of the item master's entry of its item, the default sales rate; absent ones left
// out), then the program's rates, nearest to the rate its own figures imply first. A row that none of them
// makes (stored at an unrounded rate by an earlier edit, or sold at a rate typed by hand) takes its batch's
// rate, or else the nearest of the others. A row without taxable value takes `otherwise`.
export function soldAtRatePercent(row, shop, otherwise) {
  const recorded = recordedRateBasisPoints(row);
  if (recorded !== null) return recorded / 100;
  if (lineTaxableMinor(row) <= 0 || !keepsItsFigures(row)) return otherwise;
  const implied = impliedRatePercent(row) * 100;
  const distance = (points) => Math.abs(points - implied);
  const own = [shop.batch, shop.master, shop.defaultRate].filter((points) => Number.isSafeInteger(points));
  const listed = [...gstRatesBasisPoints].sort((a, b) => distance(a) - distance(b));
  const candidates = [...own, ...listed];
  const sold = candidates.find((points) => rateGivesLineGst(row, points));
  if (sold !== undefined) return sold / 100;
  if (Number.isSafeInteger(shop.batch)) return shop.batch / 100;
  return candidates.reduce((nearest, points) => (distance(points) < distance(nearest) ? points : nearest)) / 100;
}

function trimmedText(value) {
  return String(value ?? '').trim();
}

function boundPurchase(purchaseId) {
  if (purchaseId === undefined || purchaseId === null || trimmedText(purchaseId) === '') return undefined;
  const id = Number(purchaseId);
  return Number.isSafeInteger(id) ? id : undefined;
}

// The stored form of one screen row, keys in the order the list is written; null for a row without an item.
// `fields` holds the row's item, serial, hsn, qty and purchaseId (empty when the row is bound to no batch).
export function saleRowRecord(fields, amounts) {
  const item = trimmedText(fields.item);
  if (item === '') return null;
  const qty = numberFromField(fields.qty);
  const row = {
    item,
    serial: trimmedText(fields.serial),
    hsn: trimmedText(fields.hsn),
    qty,
    priceMinor: amounts.priceMinor,
    discountMinor: amounts.discountMinor,
    rateMinor: Math.round(amounts.taxableMinor / Math.max(qty, 0.01)),
    gstMinor: amounts.gstMinor,
    totalMinor: amounts.totalMinor,
    gstRateBasisPoints: amounts.gstRateBasisPoints,
  };
  const purchaseId = boundPurchase(fields.purchaseId);
  if (purchaseId !== undefined) row.purchaseId = purchaseId;
  return row;
}

// A line's item as a row's one-line item field shows it: its lines parted by a blank.
export const itemFieldText = (item) => oneLine(item);

// What a row shows of a line, besides its item, and stores of it again.
const lineFigures = ['serial', 'hsn', 'qty', 'priceMinor', 'discountMinor', 'gstMinor', 'totalMinor'];

// Whether the rows are the one line of an invoice of free text, as the page showed it (invoiceItems) and
// unchanged.
function unchangedText(invoice, rows) {
  if (!invoice || rows.length !== 1 || saleRowList(invoice.description).length > 0) return false;
  const [shown] = invoiceItems(invoice);
  return rows[0].item === itemFieldText(shown.item) && lineFigures.every((key) => rows[0][key] === shown[key]);
}

// The invoice request of a sale. Each line is {fields, amounts} of one screen row; lines without an item are
// left out. The back end stores the sum of the rows' GST as the tax, so the stored total is the page's
// `grandTotalMinor`; the blended rate of all rows goes with them as the invoice's rate. An edited `invoice`
// keeps its document type, and one of free text whose line is saved unchanged is stored as it stands (its
// text, gross amount, discount and rate), so that no figure of it moves.
export function saleInvoiceRequest(lines, { jobId, gstEnabled, roundOff, paymentStatus, invoice = null }) {
  const rows = lines.map(({ fields, amounts }) => saleRowRecord(fields, amounts)).filter(Boolean);
  const { taxableMinor, gstMinor, totalMinor } = lineSums(rows);
  const roundOffMinor = minorFromField(roundOff);
  const figures = unchangedText(invoice, rows)
    ? {
        description: invoice.description,
        subtotalMinor: invoice.subtotalMinor,
        discountMinor: invoice.discountMinor,
        taxRateBasisPoints: invoice.taxRateBasisPoints,
      }
    : {
        description: JSON.stringify(rows),
        subtotalMinor: taxableMinor,
        discountMinor: 0,
        taxRateBasisPoints: gstEnabled && taxableMinor !== 0 ? Math.round((gstMinor * 10000) / taxableMinor) : 0,
      };
  return {
    request: {
      jobId,
      documentType: invoice?.documentType || gstModeDocumentType(gstEnabled),
      description: figures.description,
      subtotalMinor: figures.subtotalMinor,
      discountMinor: figures.discountMinor,
      roundOffMinor,
      taxRateBasisPoints: figures.taxRateBasisPoints,
      paymentStatus,
    },
    rows,
    grandTotalMinor: totalMinor + roundOffMinor,
  };
}
