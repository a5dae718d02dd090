// The types an invoice may be stored as, in the order the Create billing document dialog offers them, each
// with its names: the dialog's choice, the invoice dialog's heading, and the title of the built-in A4 and A5
// sheets (none for a plain invoice, which each sheet names in its own way). The back end keeps the same four
// (src/repositories/billing/billing.hpp); tests/value_sets.json holds both to one list.
export const documentTypes = [
  { type: 'tax_invoice', choice: 'GST Tax Invoice', heading: 'GST TAX INVOICE', sheetTitle: 'Tax Invoice' },
  { type: 'invoice', choice: 'Non-GST Invoice', heading: 'INVOICE', sheetTitle: null },
  { type: 'proforma', choice: 'Proforma invoice', heading: 'PROFORMA INVOICE', sheetTitle: 'Proforma Invoice' },
  { type: 'estimate', choice: 'Estimate / quotation', heading: 'ESTIMATE / QUOTATION', sheetTitle: 'Estimate' },
];

// The names of a stored type; undefined for a type that is none of the four.
export const documentTypeNames = (type) => documentTypes.find((entry) => entry.type === type);

// A tax invoice or an invoice is stored as the GST mode says at the time of the save, a proforma or an
// estimate as it was made, as the back end stores them.
export const followsGstMode = (type) => type === 'tax_invoice' || type === 'invoice';
export const gstModeDocumentType = (gstEnabled) => (gstEnabled ? 'tax_invoice' : 'invoice');
