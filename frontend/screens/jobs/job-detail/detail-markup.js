// The markup of the job dialog: while loading, and once the job and its outsourced work have come.

import { formatDateTime, formatIsoDate, parseStoredTimestamp } from '../../../domain/dates.js';
import { formatMoney } from '../../../domain/money.js';
import { multiline } from '../../../print/index.js';
import { html, statusBadge } from '../../../ui/markup.js';
import { deviceText, estimateText } from '../job-card/job-texts.js';
import { statusChoices } from './status-choices.js';

const closeButton = html`<button type="button" class="icon-button" aria-label="Close">×</button>`;

export const loadingDialog = html`<div class="job-modal">
  <div class="modal-header"><div><p class="eyebrow">SERVICE JOB</p><h2>Loading job…</h2></div>${closeButton}</div>
  <div class="modal-body loading">Loading details…</div>
</div>`;

// A note's time: its UTC timestamp as a local date and time.
const noteTime = (text) => {
  const moment = parseStoredTimestamp(text);
  return moment ? formatDateTime(moment) : String(text ?? '');
};

const lines = (...parts) =>
  parts.filter((part) => part !== '').map((part, index) => (index === 0 ? part : html`<br>${part}`));

function customerSection(job) {
  return html`<section><h3>Customer</h3><p>${lines(
    html`<strong>${job.customerName}</strong>`,
    job.phone ?? '',
    job.email ?? '',
    job.address ? multiline(job.address) : '',
  )}</p></section>`;
}

function jobSection(job) {
  return html`<section><h3>Job details</h3>
  <p><strong>Reported issue:</strong><br>${multiline(job.issueDescription ?? '')}</p>
  <p><strong>Serial / IMEI:</strong> ${job.serialNumber || 'Not recorded'}<br>
  <strong>Accessories:</strong> ${job.accessories ? multiline(job.accessories) : 'None recorded'}<br>
  <strong>Condition:</strong> ${job.conditionNotes ? multiline(job.conditionNotes) : 'None recorded'}</p></section>`;
}

function statusSection(job) {
  const options = statusChoices(job.status).map(
    ({ value, label, selected }) => html`<option value="${value}" ${selected ? html`selected` : ''}>${label}</option>`,
  );
  const expiry = job.warrantyExpiresAt
    ? `Covered until ${formatIsoDate(job.warrantyExpiresAt)}`
    : 'Warranty starts when the job is marked Delivered.';
  return html`<section><h3>Status &amp; warranty</h3>
  <select id="detail-status" aria-label="Job status" data-unapplied-choice="The status you chose is not updated.">${options}</select>
  <button type="button" id="save-status" class="button">Update status</button>
  <label class="warranty-entry">Warranty period (days)<input id="warranty-days" type="number" min="0" max="3650" value="${job.warrantyDays ?? 0}"></label>
  <button type="button" id="save-warranty" class="button secondary">Save warranty</button>
  <p class="helper">${expiry}</p></section>`;
}

function invoiceSection(job) {
  return html`<section><h3>Estimate &amp; invoice</h3>
  <p><strong>Estimated cost:</strong><br>${estimateText(job)}</p>
  <button type="button" id="add-to-invoice" class="button outsourced-invoice-button">Add to Invoice</button>
  ${job.invoiceNumber ? html`<button type="button" id="invoice-action" class="button secondary">View invoice ${job.invoiceNumber}</button>` : ''}
  <p class="helper">Create or print the billing document for this service job.</p></section>`;
}

function outsourceRecord(record) {
  const returned = record.returnedAt ? ` · Returned ${formatIsoDate(record.returnedAt)}` : '';
  return html`<article>
  <div><strong>${record.agencyName}</strong><small>${record.itemDescription} · Sent ${formatIsoDate(record.sentAt)}${returned}</small><p>${record.workDetails}</p></div>
  <div class="outsource-ticket-actions"><strong>${formatMoney(record.chargeMinor)}</strong>${statusBadge(record.paymentStatus)}<button type="button" class="link-button" data-edit-outsource="${record.id}">Edit</button></div>
</article>`;
}

function outsourceSection(records) {
  return html`<section class="outsource-ticket-section">
  <div class="panel-heading"><div><h3>Outsourced work</h3><p>Items, parts, or consultations sent to external experts.</p></div>
  <button type="button" id="add-outsource" class="button secondary">+ Add outsourced work</button></div>
  <div class="outsource-ticket-list">${records.length ? records.map(outsourceRecord) : html`<p class="empty">No outsourced work recorded for this ticket.</p>`}</div>
</section>`;
}

function serviceNote(note) {
  return html`<article class="service-note" data-note-id="${note.id}">
  <div class="service-note-head"><small>${noteTime(note.createdAt)}</small><button type="button" class="link-button edit-note-button">Edit</button></div>
  <p class="service-note-body">${note.body}</p>
  <form class="edit-note-form" hidden>
    <textarea name="body" rows="2" required aria-label="Edit internal service note">${note.body}</textarea>
    <div class="edit-note-actions"><button type="submit" class="link-button">Save</button><button type="button" class="link-button cancel-note-edit">Cancel</button></div>
  </form>
</article>`;
}

function notesSection(notes) {
  return html`<section class="notes-section">
  <div><h3>Internal service notes</h3><p class="helper">Internal only — not shown to customers.</p></div>
  <form id="note-form">
    <textarea id="note-body" name="body" rows="2" required placeholder="Add a diagnosis, repair step, part requirement, or customer update…" aria-label="New internal service note"></textarea>
    <button type="submit" class="button">Add note</button>
  </form>
  <div id="service-notes">${notes.length ? notes.map(serviceNote) : html`<p class="empty">No internal notes yet.</p>`}</div>
</section>`;
}

export function loadedDialog(job, records) {
  return html`<div class="modal-header">
  <div>
    <p class="eyebrow">SERVICE JOB · ${job.jobNumber}</p>
    <h2>${deviceText(job)}</h2>
    <div class="job-header-meta">${statusBadge(job.status)}${statusBadge(job.priority)}<span>${job.customerName}</span></div>
  </div>
  <div class="modal-actions">
    <button type="button" id="add-sale" class="button">Add sale</button>
    <button type="button" id="print-job" class="button secondary">Print job card</button>
    <button type="button" id="print-delivery" class="button secondary">Print delivery report</button>
    <button type="button" id="whatsapp-job" class="button whatsapp-button">WhatsApp</button>
    <button type="button" id="edit-job" class="button secondary">Edit job</button>
    ${closeButton}
  </div>
</div>
<div class="modal-body">
  <div class="detail-grid">${customerSection(job)}${jobSection(job)}${statusSection(job)}${invoiceSection(job)}</div>
  ${outsourceSection(records)}
  ${notesSection(job.notes ?? [])}
</div>`;
}
