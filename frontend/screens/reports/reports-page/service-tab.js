import { openWith } from '../../../app/openers.js';
import { latestOnly } from '../../../app/stale-replies.js';
import { state } from '../../../app/state.js';
import { api } from '../../../bridge/api.js';
import { html, setMarkup } from '../../../ui/markup.js';
import { formPeriod, heading, periodForm } from './report-controls.js';
import { serviceReport } from './report-tables.js';

// The jobs received within a period; a job's source can be set from its row.
export async function serviceTab(host) {
  const tab = host.openTab('service');
  setMarkup(
    host.controls,
    html`${heading('Service report', 'Jobs received, status, technician, source, billing, payment, and internal service notes.')}
${periodForm('service-report-filter', 'Apply dates', host.period)}`,
  );
  const form = document.getElementById('service-report-filter');
  const loads = latestOnly(tab);
  let jobs = null;

  async function reload() {
    const ticket = loads.next();
    const { from, to } = formPeriod(form);
    let result;
    try {
      result = await api.serviceReport(from, to, false);
    } catch {
      return;
    }
    if (!ticket.current()) return;
    jobs = result;
    host.drawTable(serviceReport, jobs);
    state.pageRefresher = reload;
  }

  form.addEventListener('submit', (event) => {
    event.preventDefault();
    reload();
  });
  host.onClick((event) => {
    if (host.exported(event, serviceReport, () => jobs)) return;
    const button = event.target.closest('[data-source-job]');
    const job = button && jobs?.find((row) => String(row.jobId) === button.dataset.sourceJob);
    if (job) openWith('service-source', job, reload);
  });
  await reload();
}
