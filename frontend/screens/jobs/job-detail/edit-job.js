// The edit form of a job, shown in place of the job dialog's content. Back to job (and Escape) reopens the
// job's dialog freshly loaded.

import { refreshCurrentPage } from '../../../app/refresh.js';
import { api } from '../../../bridge/api.js';
import { html, setMarkup } from '../../../ui/markup.js';
import { showNotice } from '../../../ui/notices.js';
import { lockSubmit } from '../../../ui/submit-lock.js';
import { updateJobRequest } from '../request-builders.js';
import { errorText } from './busy.js';

const priorities = ['normal', 'high', 'urgent'];

const field = (label, name, value, extra = {}) => {
  const { type = 'text', required = false } = extra;
  return html`<label>${label}<input name="${name}" type="${type}" value="${value ?? ''}" ${required ? html`required` : ''} ${
    type === 'number' ? html`min="0" step="0.01"` : ''
  }></label>`;
};

const area = (label, name, value, rows, extra = '') =>
  html`<label class="${extra}">${label}<textarea name="${name}" rows="${rows}" ${name === 'issueDescription' ? html`required` : ''}>${value ?? ''}</textarea></label>`;

function editMarkup(job) {
  const estimate = typeof job.estimatedCostMinor === 'number' ? job.estimatedCostMinor / 100 : '';
  const priority = priorities.map(
    (value) => html`<option value="${value}" ${value === job.priority ? html`selected` : ''}>${value}</option>`,
  );
  return html`<div class="modal-header">
  <div><p class="eyebrow">EDIT SERVICE JOB · ${job.jobNumber}</p><h2>Update job details</h2></div>
  <div class="modal-actions">
    <button type="button" id="back-to-job" class="button secondary">← Back to job</button>
    <button type="button" class="icon-button" aria-label="Close">×</button>
  </div>
</div>
<form id="edit-job-form" class="modal-body">
  <div class="form-grid">
    ${field('Customer name*', 'customerName', job.customerName, { required: true })}
    ${field('Phone number*', 'phone', job.phone, { required: true })}
    ${field('Email', 'email', job.email)}
    ${field('Address', 'address', job.address)}
    ${field('Device type*', 'deviceType', job.deviceType, { required: true })}
    ${field('Brand', 'brand', job.brand)}
    ${field('Model', 'model', job.model)}
    ${field('Serial / IMEI', 'serialNumber', job.serialNumber)}
    <label>Priority<select name="priority">${priority}</select></label>
    ${field('Estimated cost (₹)', 'estimatedCost', estimate, { type: 'number' })}
    ${field('Promised date', 'promisedAt', job.promisedAt, { type: 'date' })}
  </div>
  <div class="edit-compact-notes">
    ${area('Reported issue*', 'issueDescription', job.issueDescription, 4, 'full')}
    ${area('Accessories received', 'accessories', job.accessories, 2)}
    ${area('Condition notes', 'conditionNotes', job.conditionNotes, 2)}
  </div>
  <div class="actions">
    <button type="submit" class="button">Save changes</button>
    <button type="button" id="cancel-edit" class="button secondary">← Back to job</button>
  </div>
</form>`;
}

// `reopen` draws the job's dialog again, for the ways back to it.
export function openEditJob(backdrop, job, close, reopen) {
  const frame = backdrop.querySelector('.job-modal');
  setMarkup(frame, editMarkup(job));
  const backToJob = () => {
    close();
    reopen();
  };
  frame.querySelector('.icon-button').addEventListener('click', close);
  frame.querySelector('#back-to-job').addEventListener('click', backToJob);
  frame.querySelector('#cancel-edit').addEventListener('click', backToJob);
  const form = frame.querySelector('#edit-job-form');
  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    const unlock = lockSubmit(form);
    if (!unlock) return;
    try {
      await api.updateJob(updateJobRequest([...new FormData(form)], job));
      await refreshCurrentPage();
      close();
      showNotice('Job changes saved.');
    } catch (error) {
      showNotice(errorText(error), 'error');
    } finally {
      unlock();
    }
  });
}
