// Whether outsourced work already stands on the job's invoice. An invoice holds its lines as a JSON list in
// its description (older ones a plain text), and a record counts as billed when its item appears anywhere in
// the lines' items, in any letter case: "board" is on an invoice with "Motherboard repair".

import { saleRowList } from '../../../domain/invoice-items.js';
import { nameKey } from '../../../domain/names.js';

function billedText(invoice) {
  const lines = saleRowList(invoice?.description);
  const text =
    lines.length > 0 ? lines.map((line) => String(line?.item ?? '')).join(' ') : String(invoice?.description ?? '');
  return text.toLowerCase();
}

export function invoiceHasOutsourceItem(invoice, record) {
  const needle = nameKey(record?.itemDescription);
  return needle !== '' && billedText(invoice).includes(needle);
}

export function invoiceHasAllOutsourceItems(invoice, records) {
  return records.length > 0 && records.every((record) => invoiceHasOutsourceItem(invoice, record));
}
