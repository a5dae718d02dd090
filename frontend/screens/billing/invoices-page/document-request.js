// The Create billing document dialog's arithmetic and texts: a whole job billed as one free-text line.

import { defaultSalesRatePercent, gstModeEnabled } from '../../../domain/gst-mode.js';
import { gstRateLabel, gstRatesBasisPoints } from '../../../domain/gst-rates.js';
import { expandedDescription } from '../../../domain/invoice-items.js';

const discountTooHigh = 'Discount cannot exceed the gross amount.';

const minorOf = (text) => Math.round(Number(text || 0) * 100);

// The description a job starts with: its "add to invoice" text, else the service charge of its device. A job's
// text may hold a list of items as JSON, which the owner reads as numbered lines.
export function presetDescription(job) {
  if (String(job.addToInvoice ?? '').trim() !== '') return expandedDescription(job.addToInvoice);
  const device = [job.brand, job.model, job.deviceType].filter((part) => String(part ?? '').trim() !== '');
  return `Service / repair charge — ${device.join(' ')}`;
}

// The rate choices, the one preselected first among equals: under GST the shop's default rate, which the
// back end would put in place of "No GST" anyway, so that the dialog shows the rate the document gets.
export function rateChoices(settings) {
  const preset = gstModeEnabled(settings) ? Math.round(defaultSalesRatePercent(settings) * 100) : 0;
  const chosen = gstRatesBasisPoints.includes(preset) ? preset : 0;
  return gstRatesBasisPoints.map((points) => ({
    points,
    label: points === 0 ? 'No GST' : gstRateLabel(points),
    selected: points === chosen,
  }));
}

// fields: the dialog's texts. Gives { error } or { request }.
export function billingDocumentRequest(jobId, fields) {
  const subtotalMinor = minorOf(fields.amount);
  const discountMinor = minorOf(fields.discount);
  if (discountMinor > subtotalMinor) return { error: discountTooHigh };
  const serials = String(fields.serialNumbers ?? '').trim();
  const description = serials
    ? `${fields.description}\nSerial numbers: ${serials.replace(/\r?\n/g, ', ')}`
    : fields.description;
  return {
    request: {
      jobId,
      documentType: fields.documentType,
      description,
      subtotalMinor,
      discountMinor,
      taxRateBasisPoints: fields.taxRateDisabled ? 0 : Number(fields.taxRate) || 0,
      paymentStatus: fields.paymentStatus,
    },
  };
}

export const filtered = (invoices, status) =>
  status === 'all' ? invoices : invoices.filter((invoice) => invoice.paymentStatus === status);
