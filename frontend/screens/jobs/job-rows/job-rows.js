import './job-rows.css';
import { formatStoredDate } from '../../../domain/dates.js';
import { html, statusBadge } from '../../../ui/markup.js';
import { openJobDetail } from '../job-detail/open-job-detail.js';

// The rows of a job table (the dashboard's recent jobs, the search results): the body markup for a list
// of job list rows, each opening its job.
export function jobRows(jobs) {
  if (jobs.length === 0) return html`<tr><td class="empty" colspan="5">No jobs found.</td></tr>`;
  return jobs.map(
    (
      job,
    ) => html`<tr class="job-row" data-job-id="${job.id}" tabindex="0" aria-label="${`Open job ${job.jobNumber}`}" title="Open job details">
  <td data-label="Job" class="figure"><strong>${job.jobNumber}</strong><small>${formatStoredDate(job.receivedAt)}</small></td>
  <td data-label="Customer">${job.customerName}<small class="figure">${job.phone}</small></td>
  <td data-label="Device">${job.device}</td>
  <td data-label="Status">${statusBadge(job.status)}</td>
  <td data-label="Priority">${statusBadge(job.priority)}</td>
</tr>`,
  );
}

// Rows already bound, so binding again after another insertion never opens a job twice.
const boundRows = new WeakSet();

const openKeys = new Set(['Enter', ' ']);

// Makes every job row in the document open its job by click, Enter or Space. Called after every insertion of
// job rows.
export function bindJobRows() {
  for (const row of document.querySelectorAll('.job-row')) {
    if (boundRows.has(row)) continue;
    boundRows.add(row);
    const open = () => openJobDetail(Number(row.dataset.jobId));
    row.addEventListener('click', open);
    row.addEventListener('keydown', (event) => {
      if (!openKeys.has(event.key)) return;
      event.preventDefault();
      open();
    });
  }
}
