// What Save makes of an invoice edited on the Add sale page, so that the page edits it as it will be stored.
// The back end stores a tax invoice or an invoice as the GST mode says at the time of the save (a tax invoice
// becomes an invoice without GST once GST is off, an invoice a tax invoice once it is on), and a proforma or
// an estimate as it was made, with the GST it was made with.

import { followsGstMode, gstModeDocumentType } from '../../../domain/document-types.js';

// The document type Save stores for `invoice` while the business bills with GST (`gstNow`) or not.
export function savedDocumentType(invoice, gstNow) {
  if (!followsGstMode(invoice.documentType)) return invoice.documentType;
  return gstModeDocumentType(gstNow);
}

// Whether the edited document's rows carry GST: a tax invoice's do, an invoice's do not, and a proforma's or
// an estimate's do when it was made with GST.
export function editsWithGst(invoice, gstNow) {
  const type = savedDocumentType(invoice, gstNow);
  if (followsGstMode(type)) return type === 'tax_invoice';
  return invoice.taxMinor > 0 || invoice.taxRateBasisPoints > 0;
}

// When Save changes the document's type: the line the page shows while it is edited and the question Save
// asks before it stores anything. Null when the type stays.
export function typeChange(invoice, gstNow) {
  if (savedDocumentType(invoice, gstNow) === invoice.documentType) return null;
  const number = invoice.invoiceNumber;
  if (gstNow)
    return {
      notice:
        'GST is on in Settings: Save makes this invoice without GST a GST tax invoice. Each row needs its HSN code and is taxed at the GST rate shown.',
      question: `Save ${number} as a GST tax invoice? GST is on in Settings, so it can no longer be an invoice without GST, and it will count in the GST sales report.`,
    };
  return {
    notice:
      'GST is off in Settings: Save makes this GST tax invoice an invoice without GST. Its rows are shown without GST, at the totals Save will store.',
    question: `Save ${number} as an invoice without GST? GST is off in Settings, so it can no longer be a GST tax invoice.`,
  };
}
