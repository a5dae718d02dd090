import { splitSerialNumbers } from '../../../domain/serial-numbers.js';
import { minorFromField, numberFromField } from '../../../domain/money.js';

// What the purchase entry sends: one NewPurchase per row that names an item.

// One row's part of the request, from the texts of its fields.
export function purchaseRowFields(values, gst) {
  return {
    itemDescription: values.item.trim(),
    serialNumber: values.serial.trim(),
    hsnCode: values.hsn.trim(),
    quantity: numberFromField(values.qty),
    gstRateBasisPoints: gst ? numberFromField(values.gstRate) : 0,
    totalMinor: minorFromField(values.total),
    mrpMinor: minorFromField(values.mrp),
    saleRateMinor: minorFromField(values.saleRate),
  };
}

// A used row the back end would refuse for missing or impossible values.
export function rowIncomplete(row, gst) {
  return (
    splitSerialNumbers(row.serialNumber).length > row.quantity ||
    row.quantity <= 0 ||
    row.totalMinor <= 0 ||
    (gst && row.hsnCode === '')
  );
}

// The request for one row. The vendor invoice's freight and round-off travel with one row only.
export function purchaseRequest(header, row, { gst, gstType, carriesCharges }) {
  const request = {
    vendorName: header.vendorName,
    vendorGstin: gst ? header.vendorGstin : '',
    purchaseInvoiceNumber: header.purchaseInvoiceNumber,
    purchaseDate: header.purchaseDate,
    gstType,
    freightMinor: carriesCharges ? minorFromField(header.freight) : 0,
    roundOffMinor: carriesCharges ? minorFromField(header.roundOff) : 0,
  };
  if (header.notes.trim() !== '') request.notes = header.notes;
  return { ...request, ...row };
}

// Vendor name to GSTIN from the purchases, newest first: a name keeps its first place and the GSTIN of its
// oldest purchase.
export function vendorsOf(purchases) {
  const vendors = new Map();
  for (const purchase of purchases) vendors.set(purchase.vendorName, purchase.vendorGstin);
  return vendors;
}

export const savedNotice = (count) => `${count} purchase item${count === 1 ? '' : 's'} saved.`;
