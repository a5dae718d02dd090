import { latestOnly } from '../../../app/stale-replies.js';
import { state } from '../../../app/state.js';
import { api } from '../../../bridge/api.js';
import { html, setMarkup } from '../../../ui/markup.js';
import { showNotice } from '../../../ui/notices.js';
import { exportButton, formPeriod, markActive, periodForm, plainHeading, subTabs } from './report-controls.js';
import { agencyReport, outsourceReport } from './report-tables.js';

const errorText = (error) => (error instanceof Error ? error.message : String(error));

const outsourceViews = { className: 'outsource-report-tabs', label: 'Outsourced work sections', data: 'out-view' };
const views = [
  ['tickets', 'Outsourced tickets'],
  ['agencies', 'Agencies'],
  ['payments', 'Payments'],
];

const controlsMarkup = (period) =>
  html`${plainHeading('Outsourced service', 'Items and expert consultations sent outside, agencies used, charges, and payments.')}
${subTabs(outsourceViews, views, 'tickets')}
${periodForm('outsource-dates', 'Apply dates', period, exportButton)}`;

// A button stays disabled, and so deaf to clicks, until its change and the reload behind it are done.
async function togglePayment(button, record, reload) {
  if (!record || button.disabled) return;
  const label = button.textContent;
  button.disabled = true;
  button.textContent = 'Saving…';
  try {
    await api.setOutsourcePayment(record.id, record.paymentStatus === 'paid' ? 'unpaid' : 'paid');
    await reload();
  } catch (error) {
    showNotice(errorText(error), 'error');
  } finally {
    button.disabled = false;
    button.textContent = label;
  }
}

// The work sent outside within a period, in three views of one load: the tickets, the agencies used, and
// the paid tickets; each ticket's payment can be marked from its row.
export async function outsourceTab(host) {
  const tab = host.openTab('outsource');
  setMarkup(host.controls, controlsMarkup(host.period));
  const form = document.getElementById('outsource-dates');
  const loads = latestOnly(tab);
  let view = 'tickets';
  let records = null;
  let agencies = null;

  function draw() {
    if (view === 'agencies') host.drawTable(agencyReport, agencies);
    else if (view === 'payments')
      host.drawTable(
        outsourceReport,
        records.filter((record) => record.paymentStatus === 'paid'),
      );
    else host.drawTable(outsourceReport, records);
  }

  async function reload() {
    const ticket = loads.next();
    const { from, to } = formPeriod(form);
    let result;
    try {
      result = await Promise.all([api.outsourceReport(from, to), api.outsourceAgencies()]);
    } catch {
      return;
    }
    if (!ticket.current()) return;
    [records, agencies] = result;
    draw();
    state.pageRefresher = reload;
  }

  function showView(viewButton) {
    view = viewButton.dataset.outView;
    markActive(host.controls.querySelectorAll('[data-out-view]'), (button) => button === viewButton);
    if (records) draw();
  }

  form.addEventListener('submit', (event) => {
    event.preventDefault();
    reload();
  });
  host.onClick((event) => {
    if (host.exported(event, outsourceReport, () => records)) return;
    const viewButton = event.target.closest('[data-out-view]');
    if (viewButton) {
      showView(viewButton);
      return;
    }
    const payButton = event.target.closest('[data-out-pay]');
    if (payButton)
      togglePayment(
        payButton,
        records?.find((entry) => String(entry.id) === payButton.dataset.outPay),
        reload,
      );
  });
  await reload();
}
