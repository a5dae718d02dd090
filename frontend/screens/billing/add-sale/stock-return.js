// Puts an invoice's own sale rows back into the loaded stock, so that editing the invoice can offer and take
// its own units and serial numbers again. The back end leaves those rows out of its own check the same way.

import { splitSerialNumbers } from '../../../domain/serial-numbers.js';

// A stock item for a batch that is sold out, made from its purchase record.
function soldOutItem(purchase) {
  const quantity = purchase.quantity;
  const perUnit = Math.round(purchase.totalMinor / quantity);
  const unit = purchase.saleRateMinor || perUnit;
  return {
    purchaseId: purchase.id,
    itemDescription: purchase.itemDescription,
    hsnCode: purchase.hsnCode,
    serialNumber: purchase.serialNumber,
    purchasedQuantity: quantity,
    soldQuantity: quantity,
    availableQuantity: 0,
    gstRateBasisPoints: purchase.gstRateBasisPoints,
    unitTotalMinor: unit,
    unitSaleMinor: unit,
    mrpMinor: purchase.mrpMinor || purchase.saleRateMinor || perUnit,
    availableSerialNumbers: [],
  };
}

// Changes `stock` in place. Rows whose batch is neither in the stock nor among the purchases are skipped.
export function returnInvoiceStock(stock, purchases, rows) {
  for (const row of rows) {
    if (!Number.isSafeInteger(row?.purchaseId)) continue;
    let item = stock.find((candidate) => candidate.purchaseId === row.purchaseId);
    if (!item) {
      const purchase = purchases.find((candidate) => candidate.id === row.purchaseId);
      if (!purchase) continue;
      item = soldOutItem(purchase);
      stock.push(item);
    }
    const qty = Number(row.qty) || 0;
    item.availableQuantity += qty;
    item.soldQuantity -= qty;
    const known = new Set(item.availableSerialNumbers.map((serial) => serial.toLowerCase()));
    for (const serial of splitSerialNumbers(String(row.serial ?? ''))) {
      if (known.has(serial.toLowerCase())) continue;
      known.add(serial.toLowerCase());
      item.availableSerialNumbers.push(serial);
    }
  }
  return stock;
}

// A copy of `stock` that `returnInvoiceStock` may change for these rows while `stock` stays as it is: the list
// and the batches the rows name are copied, every other batch is shared. A large shop's stock holds tens of
// thousands of batches, and copying all of them held the page for a long moment.
export function stockCopyFor(stock, rows) {
  const named = new Set(rows.map((row) => row?.purchaseId));
  return stock.map((item) =>
    named.has(item.purchaseId) ? { ...item, availableSerialNumbers: [...item.availableSerialNumbers] } : item,
  );
}
