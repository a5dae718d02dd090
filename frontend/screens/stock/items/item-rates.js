// What the item master shows beside each entry: the per-unit rates of the item's latest purchase, and what
// its form sends.

import { nameKey as itemKey } from '../../../domain/names.js';
import { visitInSlices } from '../../../ui/slices.js';

// Item (trimmed, lower-cased) to its latest purchase: the greatest purchase date (ISO dates compare as
// text), among equal dates the greatest id. Made in slices (`slices`: the options of visitInSlices), since
// a large shop's tens of thousands of purchases would hold the page's main thread too long at once; a shop
// repeats a few thousand descriptions, so each description's key is made once.
export async function latestPurchases(purchases, slices = {}) {
  const keys = new Map();
  const latest = new Map();
  await visitInSlices(
    purchases,
    (purchase) => {
      let key = keys.get(purchase.itemDescription);
      if (key === undefined) keys.set(purchase.itemDescription, (key = itemKey(purchase.itemDescription)));
      const known = latest.get(key);
      const later =
        !known ||
        purchase.purchaseDate > known.purchaseDate ||
        (purchase.purchaseDate === known.purchaseDate && purchase.id > known.id);
      if (later) latest.set(key, purchase);
    },
    slices,
  );
  return latest;
}

// Rates in minor units; null where there is nothing to show.
export function itemRates(entry, latest) {
  const purchase = latest.get(itemKey(entry.name));
  if (!purchase) return { purchase: null, sales: entry.saleRateMinor, discount: null };
  const purchaseRate = purchase.quantity > 0 ? Math.round(purchase.totalMinor / purchase.quantity) : null;
  const sales = purchase.saleRateMinor !== 0 ? purchase.saleRateMinor : purchaseRate || 0;
  const ceiling = purchase.mrpMinor !== 0 ? purchase.mrpMinor : sales;
  return { purchase: purchaseRate, sales, discount: Math.max(0, ceiling - sales) };
}

// The entries whose name contains the search text (trimmed, any letter case), in list order.
export function matchingItems(entries, searchText) {
  const filter = searchText.trim().toLowerCase();
  return filter === '' ? entries : entries.filter((entry) => entry.name.toLowerCase().includes(filter));
}

// The text area's lines, each trimmed, empty ones dropped; every other line is one serial number.
const serialLines = (text) =>
  String(text ?? '')
    .split(/\r?\n/)
    .map((line) => line.trim())
    .filter((line) => line !== '');

// The save request from the form's texts. `editId` is empty when adding.
export function itemMasterRequest(values, { gst, editId }) {
  const saleRate = Number(values.saleRate.trim() === '' ? 0 : values.saleRate);
  const request = {
    name: values.name,
    hsnCode: values.hsnCode ?? '',
    gstRateBasisPoints: gst ? Number(values.gstRateBasisPoints) : 0,
    saleRateMinor: Math.round(saleRate * 100),
    serialNumbers: serialLines(values.serialNumbers),
  };
  return editId === '' ? request : { id: Number(editId), ...request };
}
