// The built-in job card that flows to the paper's width: A5 landscape without a layout document, and the
// thermal rolls.

import { formatIsoDate } from '../../../domain/dates.js';
import { imageSource } from '../../../domain/image-source.js';
import { multiline } from '../../../print/index.js';
import { html } from '../../../ui/markup.js';
import { deviceText, estimateText, printedStatus, receivedDate } from './job-texts.js';

const builtInDisclaimer =
  'Please present this job card when collecting the device. Estimates may change after diagnosis and customer approval. Warranty, when provided, applies only to recorded repair work.';

const entry = (label, value) =>
  html`<div class="jobcard-entry"><span>${label}</span><strong>${multiline(value)}</strong></div>`;

export function flowingJobCardSheet(job, settings) {
  const logo = imageSource(settings.business_logo);
  return html`<article class="print-sheet">
  <header class="jobcard-heading">
    <div class="jobcard-logo">${logo ? html`<img src="${logo}" alt="Business logo">` : ''}</div>
    <div class="jobcard-business">
      <h1>${settings.business_name || 'Orvo Service Centre'}</h1>
      <p class="jobcard-tagline">${settings.business_tagline || ''}</p>
    </div>
    <div class="jobcard-number"><span>JOB NUMBER</span><strong>${job.jobNumber}</strong><small>${receivedDate(job)}</small></div>
  </header>
  <section class="jobcard-section">
    <h2>Customer &amp; Device</h2>
    <div class="jobcard-grid">
      ${entry('Customer', job.customerName ?? '')}
      ${entry('Phone', job.phone ?? '')}
      ${entry('Device', deviceText(job))}
      ${entry('Serial / IMEI', job.serialNumber || 'Not recorded')}
      ${entry('Accessories received', job.accessories || 'None')}
      ${entry('Physical condition', job.conditionNotes || 'Not recorded')}
    </div>
  </section>
  <section class="jobcard-section">
    <h2>Reported Complaint</h2>
    <p>${multiline(job.issueDescription ?? '')}</p>
  </section>
  <section class="jobcard-section">
    <h2>Service Information</h2>
    <div class="jobcard-grid">
      ${entry('Status', printedStatus(job))}
      ${entry('Priority', String(job.priority ?? '').toUpperCase())}
      ${entry('Estimated cost', estimateText(job))}
      ${entry('Promised date', formatIsoDate(job.promisedAt) || 'Not specified')}
    </div>
  </section>
  <div class="jobcard-signatures"><span>Customer signature</span><span>Authorised signature</span></div>
  <p class="jobcard-terms">${multiline(settings.service_disclaimer || builtInDisclaimer)}</p>
</article>`;
}
