// The form that records work sent to an outside agency for a job, or edits one record. After a save the
// job's dialog opens again freshly loaded.

import { refreshCurrentPage } from '../../../app/refresh.js';
import { api } from '../../../bridge/api.js';
import { localIsoDate } from '../../../domain/dates.js';
import { html, setMarkup } from '../../../ui/markup.js';
import { showNotice } from '../../../ui/notices.js';
import { lockSubmit } from '../../../ui/submit-lock.js';
import { outsourceRequest } from '../request-builders.js';
import { errorText } from './busy.js';
import { rupeeField } from '../../../domain/money.js';

function formMarkup(job, record) {
  const paid = record?.paymentStatus === 'paid';
  const charge = record ? rupeeField(record.chargeMinor) : '0';
  return html`<div class="job-modal compact-entry-modal" role="dialog" aria-label="${`${record ? 'Edit' : 'Add'} outsourced work`}">
  <div class="modal-header">
    <div><p class="eyebrow">${job.jobNumber}</p><h2>${record ? 'Edit' : 'Add'} outsourced work</h2></div>
    <button type="button" class="icon-button" aria-label="Close">×</button>
  </div>
  <form id="outsource-form" class="modal-body">
    <div class="form-grid">
      <label>Outsourced Agency / Expert*<input name="agencyName" required value="${record?.agencyName ?? ''}"></label>
      <label>Item or Part Sent*<input name="itemDescription" required placeholder="Device, board, part, or consultation" value="${record?.itemDescription ?? ''}"></label>
      <label>Sent Date*<input name="sentAt" type="date" required value="${record?.sentAt ?? localIsoDate()}"></label>
      <label>Returned Date<input name="returnedAt" type="date" value="${record?.returnedAt ?? ''}"></label>
      <label>Charge (₹)*<input name="charge" type="number" min="0" step=".01" required value="${charge}"></label>
      <label>Payment to Agency<select name="paymentStatus"><option value="unpaid">Unpaid</option><option value="paid" ${paid ? html`selected` : ''}>Paid</option></select></label>
    </div>
    <label class="full">Work details*<textarea name="workDetails" rows="2" required>${record ? record.workDetails || record.itemDescription : ''}</textarea></label>
    <label class="full">Notes<textarea name="notes" rows="2" placeholder="Optional service or payment notes">${record?.notes ?? ''}</textarea></label>
    <div class="actions"><button type="submit" class="button">${record ? 'Update' : 'Save'} Outsourced Work</button></div>
  </form>
</div>`;
}

// `reopen` draws the job's dialog again once the record is saved.
export function openOutsourceForm(job, record, reopen) {
  const backdrop = document.createElement('div');
  backdrop.className = 'modal-backdrop';
  setMarkup(backdrop, formMarkup(job, record));
  document.body.append(backdrop);
  backdrop.querySelector('.icon-button').addEventListener('click', () => backdrop.remove());
  const form = backdrop.querySelector('#outsource-form');
  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    const unlock = lockSubmit(form);
    if (!unlock) return;
    try {
      const request = outsourceRequest([...new FormData(form)], job.id);
      if (record) await api.updateOutsource(record.id, request);
      else await api.addOutsource(request);
      await refreshCurrentPage();
      backdrop.remove();
      showNotice(record ? 'Outsourced work updated.' : 'Outsourced work saved.');
      reopen();
    } catch (error) {
      showNotice(errorText(error), 'error');
    } finally {
      unlock();
    }
  });
}
