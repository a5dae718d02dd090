// The payment details the built-in forms print: the bank lines and the payment QR code; and how they name a
// GSTIN.

import { imageSource } from '../../../domain/image-source.js';

export const isPresentText = (value) => typeof value === 'string' && value !== '';

// "GSTIN: " and the GSTIN, or nothing for none: a label without its number is never printed.
export const gstinText = (gstin) => (typeof gstin === 'string' && gstin.trim() !== '' ? `GSTIN: ${gstin.trim()}` : '');

// "Bank: …", "A/C: …", "IFSC: …", each only when its setting is set.
export function bankLines(settings) {
  const lines = [
    ['Bank: ', settings.bank_name],
    ['A/C: ', settings.bank_account_number],
    ['IFSC: ', settings.bank_ifsc],
  ];
  return lines.filter(([, value]) => isPresentText(value)).map(([label, value]) => `${label}${value}`);
}

// The QR image's source when the forms print one: a QR is stored and not switched off for invoices.
export function paymentQrSource(settings) {
  return settings.payment_qr_on_invoice === 'false' ? '' : imageSource(settings.payment_qr_code);
}
