// The sale-row arithmetic of the sale screen: a row's amounts from its price, discount, quantity and GST
// rate (or from a total the user typed), the sale row it stores, and the invoice request made of the rows.
// Prices are GST-inclusive: the taxable value is taken out of the total. Every product is rounded once, a
// half towards positive infinity, which is what Math.round does.

// A field's number; an empty or non-numeric field counts as 0.
function numberOf(value) {
  const number = typeof value === 'number' ? value : Number(String(value ?? '').trim() || 0);
  return Number.isFinite(number) ? number : 0;
}

// A rupee field in paise.
function minorOf(value) {
  return Math.round(numberOf(value) * 100);
}

function taxableOf(totalMinor, rate) {
  return Math.round((totalMinor * 100) / (100 + rate));
}

// Price and discount per unit in rupees, quantity, GST rate in percent.
export function saleLineAmounts(price, discount, qty, rate) {
  const quantity = numberOf(qty);
  const gstRate = numberOf(rate);
  const priceMinor = minorOf(price);
  const discountMinor = minorOf(discount);
  const netRateMinor = priceMinor - discountMinor;
  const totalMinor = Math.round(quantity * netRateMinor);
  const taxableMinor = taxableOf(totalMinor, gstRate);
  return {
    priceMinor,
    discountMinor,
    netRateMinor,
    totalMinor,
    taxableMinor,
    gstMinor: totalMinor - taxableMinor,
    savedMinor: Math.round(quantity * discountMinor),
  };
}

// The amounts of a row whose total the user typed (in minor units): the other figures follow the total,
// and the net rate is left unrounded.
export function fixedTotalAmounts(price, discount, qty, rate, totalMinor) {
  const quantity = numberOf(qty);
  const priceMinor = minorOf(price);
  const taxableMinor = taxableOf(totalMinor, numberOf(rate));
  return {
    priceMinor,
    discountMinor: minorOf(discount),
    netRateMinor: totalMinor / Math.max(quantity, 0.01),
    totalMinor,
    taxableMinor,
    gstMinor: totalMinor - taxableMinor,
    savedMinor: Math.max(0, Math.round(priceMinor * quantity) - totalMinor),
  };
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
  const qty = numberOf(fields.qty);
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
  };
  const purchaseId = boundPurchase(fields.purchaseId);
  if (purchaseId !== undefined) row.purchaseId = purchaseId;
  return row;
}

// The invoice request of a sale. Each line is {fields, amounts} of one screen row; lines without an item are
// left out. The rate is the blended rate of all rows, so the tax the back end computes from it may differ by
// a few paise from the rows' own GST; `grandTotalMinor` is the page's figure.
export function saleInvoiceRequest(lines, { jobId, gstEnabled, roundOff, paymentStatus, documentType }) {
  const rows = [];
  let taxableSum = 0;
  let gstSum = 0;
  for (const { fields, amounts } of lines) {
    const row = saleRowRecord(fields, amounts);
    if (!row) continue;
    rows.push(row);
    taxableSum += amounts.taxableMinor;
    gstSum += amounts.gstMinor;
  }
  const roundOffMinor = minorOf(roundOff);
  const taxRateBasisPoints = gstEnabled && taxableSum !== 0 ? Math.round((gstSum * 10000) / taxableSum) : 0;
  return {
    request: {
      jobId,
      documentType: documentType || (gstEnabled ? 'tax_invoice' : 'invoice'),
      description: JSON.stringify(rows),
      subtotalMinor: taxableSum,
      discountMinor: 0,
      roundOffMinor,
      taxRateBasisPoints,
      paymentStatus,
    },
    rows,
    grandTotalMinor: taxableSum + gstSum + roundOffMinor,
  };
}

function isRow(element) {
  return element !== null && typeof element === 'object' && !Array.isArray(element);
}

// What a stored description takes from stock, read as the page reads it back: null for a description that is
// not a sale-row list, else for each row object its batch (a whole number, else null), its quantity (a
// number, else null) and its serial numbers (a text, else empty). The back end's stock check and stock list
// read every description an invoice may store the same way, and refuse to store one they would read
// otherwise; tests/sale_row_descriptions.json holds the descriptions both readers are tried on.
export function saleRowStock(description) {
  let list;
  try {
    list = JSON.parse(description);
  } catch {
    return null;
  }
  if (!Array.isArray(list)) return null;
  return list.filter(isRow).map((row) => ({
    purchaseId: Number.isSafeInteger(row.purchaseId) ? row.purchaseId : null,
    qty: typeof row.qty === 'number' ? row.qty : null,
    serial: typeof row.serial === 'string' ? row.serial : '',
  }));
}
