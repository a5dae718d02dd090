// The A4 report signed when a device goes back to its customer: the invoice, payment and warranty with the
// customer's acknowledgement.

import { formatDate, formatIsoDate } from '../../../domain/dates.js';
import { imageSource } from '../../../domain/image-source.js';
import { multiline, termsForDocument } from '../../../print/index.js';
import { html, setMarkup } from '../../../ui/markup.js';
import { deviceText, printedStatus } from './job-texts.js';
import { openPrintPreview } from './preview-overlay.js';

const pair = (label, value) => {
  const text = value === null || value === undefined ? '' : String(value);
  return html`<div class="delivery-pair"><span>${label}</span><strong>${text === '' ? '—' : multiline(text)}</strong></div>`;
};

const warrantyPeriod = (job) => (job.warrantyDays > 0 ? `${job.warrantyDays} days` : 'Not recorded');

export function deliveryReportSheet(job, settings, invoice, today = new Date()) {
  const logo = imageSource(settings.business_logo);
  const terms = termsForDocument(settings, 'delivery');
  return html`<article class="print-sheet delivery-report">
  <header class="delivery-heading">
    ${logo ? html`<img src="${logo}" alt="Business logo">` : ''}
    <h1>${settings.business_name || 'Business'}</h1>
    ${settings.business_tagline ? html`<p>${settings.business_tagline}</p>` : ''}
    <p>${settings.business_address || ''}</p>
    <p>${settings.business_phone || ''}</p>
  </header>
  <h2 class="delivery-title">Delivery Report</h2>
  <div class="delivery-block">
    ${pair('Job card number', job.jobNumber)}
    ${pair('Printed on', formatDate(today))}
    ${pair('Status', printedStatus(job))}
  </div>
  ${job.status === 'delivered' ? '' : html`<p class="delivery-draft">Draft — delivery has not been recorded for this job.</p>`}
  <section class="delivery-section">
    <h3>Customer and device</h3>
    <div class="delivery-block">
      ${pair('Customer', job.customerName)}
      ${pair('Phone', job.phone)}
      ${pair('Address', job.address)}
      ${pair('Device', deviceText(job))}
      ${pair('Serial / IMEI', job.serialNumber)}
      ${pair('Accessories', job.accessories)}
    </div>
  </section>
  <section class="delivery-section">
    <h3>Reported issue</h3>
    <p>${job.issueDescription ? multiline(job.issueDescription) : '—'}</p>
  </section>
  <section class="delivery-section">
    <h3>Delivery and warranty</h3>
    <div class="delivery-block">
      ${pair('Invoice', invoice?.invoiceNumber || job.invoiceNumber)}
      ${pair('Payment status', invoice ? String(invoice.paymentStatus ?? '').toUpperCase() : 'Not recorded')}
      ${pair('Warranty period', warrantyPeriod(job))}
      ${pair('Warranty expiry', formatIsoDate(job.warrantyExpiresAt) || 'Not recorded')}
    </div>
    <p>Delivered on: ____________________</p>
    <p>I acknowledge receipt of the device and accessories listed above.</p>
  </section>
  ${terms ? html`<section class="delivery-section delivery-terms"><h3>Delivery Terms &amp; Conditions</h3><p>${multiline(terms)}</p></section>` : ''}
  <footer class="delivery-signatures"><span>Customer signature: ____________________</span><span>Authorised signature: ____________________</span></footer>
</article>`;
}

// The caller loads the settings map and, when the job has an invoice number, its invoice.
export function showDeliveryReport(job, settings, invoice) {
  const preview = openPrintPreview({ title: 'Delivery Report', line: `${job.jobNumber} · A4 portrait preview` });
  setMarkup(preview.pages, deliveryReportSheet(job, settings, invoice));
  preview.setPageRule('@page { size: A4 portrait; margin: 12mm; }');
}
