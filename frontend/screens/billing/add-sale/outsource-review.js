// "Add Outsourced Work to Invoice": the summed charge of a job's outsourced work and the note it is billed
// with. The record it leaves in the session makes the sale screen add the service line.

import { rupeeField } from '../../../domain/money.js';
import { keepReview } from '../../../domain/outsource-review.js';
import { html, setMarkup } from '../../../ui/markup.js';
import { openAddSaleForJob } from './job-sale.js';
import { reviewOf, reviewRecord } from './service-line.js';

// job: a JobDetail; records: its OutsourceRecord list, not empty.
export function openOutsourceInvoiceReview(job, records) {
  const review = reviewOf(records);
  const backdrop = document.createElement('div');
  backdrop.className = 'modal-backdrop';
  setMarkup(
    backdrop,
    html`<div class="job-modal outsource-review-modal" role="dialog" aria-label="Add Outsourced Work to Invoice"><div class="modal-header"><div><p class="eyebrow">${job.jobNumber}</p><h2>Add Outsourced Work to Invoice</h2></div><button type="button" class="icon-button" aria-label="Close">×</button></div>
<form id="outsource-review-form" class="modal-body outsource-review-form">
  <label>Outsourced charge<input name="charge" readonly value="${rupeeField(review.charge)}"></label>
  <label>Invoice note<textarea name="note" rows="3">${review.presetNote}</textarea></label>
  <div class="form-actions"><button type="submit" class="button">OK — Continue to Add Sale</button></div>
</form></div>`,
  );
  backdrop.querySelector("[aria-label='Close']").addEventListener('click', () => backdrop.remove());
  const form = backdrop.querySelector('form');
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    const record = reviewRecord(review, form.elements.namedItem('note').value);
    keepReview(sessionStorage, job.id, record);
    backdrop.remove();
    return openAddSaleForJob(job);
  });
  document.body.append(backdrop);
}
