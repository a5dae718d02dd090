// The built-in A5 portrait job card: a fixed form of boxes placed in millimetres on a 148 × 210 mm sheet.
// Every text is fitted to its box once the card is shown (fitText): the shop's name and address take the
// width beside the logo and wrap there, and a long name or device prints whole in smaller type.

import { imageSource } from '../../../domain/image-source.js';
import { multiline } from '../../../print/index.js';
import { html } from '../../../ui/markup.js';
import { deviceText, estimateText, printedStatus, receivedDate } from './job-texts.js';

// [type, x, y, width, height, field, font size, alignment]
const form = [
  ['text', 10, 10, 30, 20, 'business.logo'],
  ['text', 45, 10, 90, 13, 'business.name', 20, 'right'],
  ['text', 45, 23, 90, 12, 'business.address', 11, 'right'],
  ['text', 63, 35, 72, 5, 'business.phone', 11, 'right'],
  ['text', 10, 46, 100, 5, 'customer.name'],
  ['text', 10, 51, 45, 5, 'customer.phone'],
  ['text', 10, 40, 45, 6, 'job.number', 13],
  ['text', 113.5, 51, 21.5, 5, 'job.date', 11, 'right'],
  ['text', 10, 72, 49, 8, 'job.device', 13],
  ['text', 10, 80, 40, 6, 'job.serial'],
  ['text', 62.385, 72, 72, 16, 'job.issue'],
  ['text', 62.385, 89, 72, 11, 'job.condition', 10],
  ['text', 62.385, 101, 72, 6, 'job.estimated'],
  ['text', 9.759, 120.241, 65.466, 24.468, 'document.terms'],
  ['text', 103, 120, 33, 10, 'document.signature'],
  ['text', 10, 88, 45, 6, 'job.status'],
  ['text', 10, 95, 45, 10, 'job.accessories'],
  ['box', 9.5, 120, 66, 25],
  ['line', 10, 64, 127, 0.5],
  ['line', 10, 109.853, 127, 0.5],
  ['vline', 60.352, 64, 0.741, 45.853],
  ['text', 10, 186, 127, 10, 'business.tagline', 11, 'center'],
  ['line', 10, 186, 127, 0.5],
];

function formValues(job, settings) {
  const name = settings.business_name || 'Business Name';
  return {
    'business.name': name,
    'business.tagline': settings.business_tagline || '',
    'business.address': settings.business_address || '',
    'business.phone': settings.business_phone || '',
    'customer.name': job.customerName ?? '',
    'customer.phone': job.phone ?? '',
    'job.number': job.jobNumber ?? '',
    'job.date': receivedDate(job),
    'job.device': deviceText(job),
    'job.serial': job.serialNumber ?? '',
    'job.issue': job.issueDescription ?? '',
    'job.condition': job.conditionNotes ? `Physical condition: ${job.conditionNotes}` : 'Not recorded',
    'job.estimated': typeof job.estimatedCostMinor === 'number' ? `Estimated cost: ${estimateText(job)}` : 'Not set',
    'job.status': printedStatus(job),
    'job.accessories': `Accessories: ${job.accessories || 'None'}`,
    'document.terms': settings.service_disclaimer || '',
    'document.signature': `For ${name}\n\nAuthorised Signatory`,
  };
}

const place = (x, y, width, height) => `left:${x}mm;top:${y}mm;width:${width}mm;height:${height}mm`;

function formElement([type, x, y, width, height, field, fontSize = 11, align = 'left'], values, logo) {
  const at = place(x, y, width, height);
  if (type !== 'text') return html`<div class="${`jobcard-a5-${type}`}" style="${at}"></div>`;
  if (field === 'business.logo')
    return html`<div class="jobcard-a5-logo" style="${at}">${logo ? html`<img src="${logo}" alt="Business logo">` : ''}</div>`;
  const style = `${at};font-size:${fontSize}px;text-align:${align}`;
  return html`<div class="jobcard-a5-text" data-fit="text" style="${style}">${multiline(values[field])}</div>`;
}

function paymentQr(settings) {
  const qr = settings.payment_qr_on_job_card === 'true' ? imageSource(settings.payment_qr_code) : '';
  if (!qr) return '';
  return html`<div class="jobcard-payment-qr"><img src="${qr}" alt="Payment QR code"><span>Scan to pay</span></div>`;
}

export function renderA5JobCard(job, settings) {
  const values = formValues(job, settings);
  const logo = imageSource(settings.business_logo);
  return html`<article class="print-sheet jobcard-a5-model">${form.map((element) => formElement(element, values, logo))}${paymentQr(settings)}</article>`;
}
