// Reading an invoice's description back into lines: the item list of the sale screen and the printouts,
// and the numbered text the billing-document form shows instead of a JSON list.

import { isRecord, parseJsonArray } from './json.js';
import { documentTaxableMinor } from './money.js';

// A row as the back end taxes it: an object whose GST and total are whole numbers of paise.
const isSaleRow = (element) =>
  isRecord(element) && Number.isInteger(element.gstMinor) && Number.isInteger(element.totalMinor);

// The sale rows a description holds, or an empty list when it is free text. It holds rows exactly when the
// back end taxes it by them (is_sale_row_list): a non-empty JSON array whose every element is such a row. Any
// other description, a list of other things included, is free text there and is printed and edited here as
// its own words, so that no sheet prints a row at figures the stored invoice does not have. The back end
// refuses a row whose GST or total is given but no whole number, so those the page reads as 1180 are 1180.
export function saleRowList(description) {
  const list = parseJsonArray(description);
  return list.length > 0 && list.every(isSaleRow) ? list : [];
}

// The rows of a description that take units from stock, as the back end's stock reads them: every object of a
// JSON array, whether or not the list is one of sale rows. An invoice edited gives these units back to the
// stock it may sell from, as the back end leaves them out of its check.
export function stockRows(description) {
  return parseJsonArray(description).filter(isRecord);
}

// The description's sale rows, or one line made of the invoice itself when the description is free text.
// The round-off is part of no line.
export function invoiceItems(invoice) {
  const items = saleRowList(invoice.description);
  if (items.length > 0) return items;
  const rateMinor = documentTaxableMinor(invoice);
  return [
    {
      item: invoice.description,
      serial: '',
      hsn: '',
      qty: 1,
      priceMinor: invoice.subtotalMinor,
      discountMinor: invoice.discountMinor,
      rateMinor,
      gstMinor: invoice.taxMinor,
      totalMinor: rateMinor + invoice.taxMinor,
    },
  ];
}

// A JSON array as it is, other JSON as no lines, and text that is not JSON as one line of that text.
export function parseInvoiceItemsLoose(text) {
  if (!text) return [];
  let value;
  try {
    value = JSON.parse(text);
  } catch {
    return [{ item: text, serial: '', hsn: '', qty: 1, rate: 0, gst: 0 }];
  }
  return Array.isArray(value) ? value : [];
}

// One numbered line per element, with its serial and HSN when present, its quantity, rate in rupees and
// GST percentage. Throws when an element has no numeric rate.
export function describeInvoiceItems(text) {
  return parseInvoiceItemsLoose(text)
    .map((element, index) => {
      if (typeof element?.rate !== 'number') throw new TypeError(`Item ${index + 1} has no numeric rate`);
      let line = `${index + 1}. ${element.item}`;
      if (element.serial) line += ` | Sl No: ${element.serial}`;
      if (element.hsn) line += ` | HSN: ${element.hsn}`;
      return `${line} | Qty: ${element.qty} | Rate: ${element.rate.toFixed(2)} | GST: ${element.gst}%`;
    })
    .join('\n');
}

// What a description field shows when first looked at: a value that begins with "[" becomes its numbered
// text, unless that text is empty or cannot be made; any other value stays.
export function expandedDescription(value) {
  if (
    !String(value ?? '')
      .trim()
      .startsWith('[')
  )
    return value;
  try {
    return describeInvoiceItems(value) || value;
  } catch {
    return value;
  }
}
