// Reading an invoice's description back into lines: the item list of the sale screen and the printouts,
// and the numbered text the billing-document form shows instead of a JSON list.

import { parseJsonArray } from './json.js';
import { documentTaxableMinor } from './money.js';

// The description's lines, or one line made of the invoice itself when the description holds no list. The
// round-off is part of no line.
export function invoiceItems(invoice) {
  const items = parseJsonArray(invoice.description);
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
