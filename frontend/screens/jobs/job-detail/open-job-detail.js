// The job dialog: one service job with its status, warranty, estimate and invoice, outsourced work and
// internal notes, and everything the shop does with it. Every job row, list and search result opens a job
// through `openJobDetail`.

import './job-detail.css';
import { openWith } from '../../../app/openers.js';
import { refreshCurrentPage } from '../../../app/refresh.js';
import { settingsMap } from '../../../app/state.js';
import { api } from '../../../bridge/api.js';
import { hasReview } from '../../../domain/outsource-review.js';
import { html, setMarkup } from '../../../ui/markup.js';
import { showNotice } from '../../../ui/notices.js';
import { lockSubmit } from '../../../ui/submit-lock.js';
import { openJobCardPrint, showDeliveryReport } from '../job-card/index.js';
import { openJobWhatsAppDialog } from '../whatsapp/open-job-whatsapp.js';
import { errorText, whileBusy } from './busy.js';
import { loadedDialog, loadingDialog } from './detail-markup.js';
import { openEditJob } from './edit-job.js';
import { openOutsourceForm } from './outsource-form.js';
import { invoiceHasAllOutsourceItems, invoiceHasOutsourceItem } from './outsource-items.js';
import { warrantySavedNotice } from './warranty-notice.js';

// The job's invoice, or null for a job without one.
const invoiceOf = (job) => (job.invoiceNumber ? api.jobInvoice(job.id) : Promise.resolve(null));

// The forms opened from the dialog lead back to it, drawn afresh.
const reopen = (job) => () => openJobDetail(job.id);

// A read that fails shows its notice and leaves the dialog as it is.
async function withNotice(action) {
  try {
    await action();
  } catch (error) {
    showNotice(errorText(error), 'error');
  }
}

function markAllBilled(button) {
  button.disabled = true;
  button.textContent = 'Added to Invoice';
}

function replayAttention(button) {
  button.classList.remove('attention-three');
  requestAnimationFrame(() => button.classList.add('attention-three'));
}

function bindHeader(frame, backdrop, job, records, close) {
  const addToInvoice = frame.querySelector('#add-to-invoice');
  frame.querySelector('#add-sale').addEventListener('click', () =>
    withNotice(async () => {
      const invoice = await invoiceOf(job);
      const reviewed = hasReview(sessionStorage, job.id);
      const billed = invoice !== null && invoiceHasAllOutsourceItems(invoice, records);
      if (records.length > 0 && !reviewed && !billed) {
        showNotice('Review the outsourced charge with Add to Invoice before opening Add Sale.', 'error');
        replayAttention(addToInvoice);
        return;
      }
      // The sale page takes the view; the dialog would stay over it.
      close();
      await openWith('sale-for-job', job);
    }),
  );
  frame.querySelector('#print-job').addEventListener('click', () => openJobCardPrint(job));
  frame.querySelector('#print-delivery').addEventListener('click', (event) =>
    whileBusy(event.currentTarget, () =>
      withNotice(async () => {
        const [settings, invoice] = await Promise.all([api.settings(), invoiceOf(job)]);
        showDeliveryReport(job, settingsMap(settings), invoice ?? undefined);
      }),
    ),
  );
  frame.querySelector('#whatsapp-job').addEventListener('click', () => openJobWhatsAppDialog(job));
  frame.querySelector('#edit-job').addEventListener('click', () => openEditJob(backdrop, job, close, reopen(job)));
}

// A save made here closes the dialog once the page behind it shows the change; some reopen it fresh.
async function afterSave(close, notice, reopenId) {
  await refreshCurrentPage();
  close();
  showNotice(notice);
  if (reopenId !== undefined) openJobDetail(reopenId);
}

function bindStatus(frame, job, close) {
  frame.querySelector('#save-status').addEventListener('click', (event) =>
    whileBusy(event.currentTarget, () =>
      withNotice(async () => {
        await api.updateJobStatus({ jobId: job.id, status: frame.querySelector('#detail-status').value });
        await refreshCurrentPage();
        showNotice('Job status updated.');
        close();
      }),
    ),
  );
  frame.querySelector('#save-warranty').addEventListener('click', (event) =>
    whileBusy(event.currentTarget, () =>
      withNotice(async () => {
        const typed = frame.querySelector('#warranty-days').value;
        // Sent as typed, so the back end's range and whole-number checks decide.
        await api.setJobWarranty(job.id, typed === '' ? 0 : Number(typed));
        await refreshCurrentPage();
        close();
        // The notice tells the warranty as stored, which the dialog drawn afresh has read.
        const stored = await openJobDetail(job.id);
        showNotice(warrantySavedNotice(stored, new Date().toISOString().slice(0, 10)));
      }),
    ),
  );
}

// A form that sends its trimmed text once per submission; blanks send nothing.
function onTextSubmit(form, field, send) {
  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    const body = field.value.trim();
    if (body === '') return;
    const unlock = lockSubmit(form);
    if (!unlock) return;
    try {
      await withNotice(() => send(body));
    } finally {
      unlock();
    }
  });
}

function bindNotes(frame, job, close) {
  onTextSubmit(frame.querySelector('#note-form'), frame.querySelector('#note-body'), async (body) => {
    await api.addServiceNote({ jobId: job.id, body });
    await afterSave(close, 'Service note added.', job.id);
  });
  for (const note of frame.querySelectorAll('.service-note')) {
    const form = note.querySelector('.edit-note-form');
    const text = note.querySelector('.service-note-body');
    const edit = note.querySelector('.edit-note-button');
    const area = form.elements.body;
    const showForm = (editing) => {
      form.hidden = !editing;
      text.hidden = editing;
      edit.hidden = editing;
    };
    edit.addEventListener('click', () => {
      showForm(true);
      area.focus();
      area.select();
    });
    note.querySelector('.cancel-note-edit').addEventListener('click', () => {
      showForm(false);
      area.value = text.textContent;
    });
    onTextSubmit(form, area, async (body) => {
      await api.updateServiceNote({ jobId: job.id, noteId: Number(note.dataset.noteId), body });
      await afterSave(close, 'Service note updated.', job.id);
    });
  }
}

function bindOutsourcing(frame, job, records, close) {
  const addToInvoice = frame.querySelector('#add-to-invoice');
  addToInvoice.disabled = records.length === 0;
  frame.querySelector('#add-outsource').addEventListener('click', () => {
    close();
    openOutsourceForm(job, undefined, reopen(job));
  });
  for (const link of frame.querySelectorAll('[data-edit-outsource]')) {
    link.addEventListener('click', () => {
      const record = records.find((candidate) => String(candidate.id) === link.dataset.editOutsource);
      if (!record) return;
      close();
      openOutsourceForm(job, record, reopen(job));
    });
  }
  addToInvoice.addEventListener('click', () =>
    withNotice(async () => {
      const invoice = await invoiceOf(job);
      const pending = invoice ? records.filter((record) => !invoiceHasOutsourceItem(invoice, record)) : records;
      if (pending.length === 0) {
        markAllBilled(addToInvoice);
        showNotice('All outsourced services are already included in the invoice.', 'success');
        return;
      }
      // The review leads on to the sale page, which the dialog would cover.
      close();
      await openWith('outsource-review', job, pending);
    }),
  );
  const viewInvoice = frame.querySelector('#invoice-action');
  if (!viewInvoice) return;
  viewInvoice.addEventListener('click', () =>
    withNotice(async () => openWith('invoice', await api.jobInvoice(job.id))),
  );
  // Whether the invoice already carries every record decides the button's look; a failed read changes nothing.
  api
    .jobInvoice(job.id)
    .then((invoice) => {
      if (invoiceHasAllOutsourceItems(invoice, records)) markAllBilled(addToInvoice);
    })
    .catch(() => {});
}

function showLoaded(backdrop, frame, job, records, close) {
  frame.classList.add('job-detail-modal');
  frame.setAttribute('role', 'dialog');
  frame.setAttribute('aria-label', `Service job ${job.jobNumber}`);
  setMarkup(frame, loadedDialog(job, records));
  frame.querySelector('.modal-header .icon-button').addEventListener('click', close);
  bindHeader(frame, backdrop, job, records, close);
  bindStatus(frame, job, close);
  bindOutsourcing(frame, job, records, close);
  bindNotes(frame, job, close);
}

// Resolves with the job as the dialog shows it, or null when it could not be loaded or was closed meanwhile.
export async function openJobDetail(jobId) {
  const backdrop = document.createElement('div');
  backdrop.className = 'modal-backdrop';
  setMarkup(backdrop, loadingDialog);
  document.body.append(backdrop);
  const close = () => backdrop.remove();
  backdrop.querySelector('.icon-button').addEventListener('click', close);
  backdrop.addEventListener('click', (event) => {
    if (event.target === backdrop) close();
  });
  const frame = backdrop.querySelector('.job-modal');
  let job;
  let records;
  try {
    [job, records] = await Promise.all([api.jobDetail(jobId), api.jobOutsource(jobId)]);
  } catch (error) {
    setMarkup(frame.querySelector('.modal-body'), html`<div class="error-box">${errorText(error)}</div>`);
    return null;
  }
  if (!backdrop.isConnected) return null;
  showLoaded(backdrop, frame, job, records, close);
  return job;
}
