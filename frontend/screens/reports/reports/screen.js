import './reports.css';
import { renderShell } from '../../../app/frame.js';
import { registerScreen } from '../../../app/registry.js';
import { latestOnly, pageShowing } from '../../../app/stale-replies.js';
import { state } from '../../../app/state.js';
import { api } from '../../../bridge/api.js';
import { html, insertMarkup, setMarkup } from '../../../ui/markup.js';
import { showNotice } from '../../../ui/notices.js';
import { openServiceSourceDialog } from '../../jobs/service-source/open-service-source.js';
import { sliceList } from '../../stock/slices.js';
import { labelCellsOnChange } from './cell-labels.js';
import { defaultPeriod, monthPeriod, purchasesWithin } from './periods.js';
import {
  agencyReport,
  csvRows,
  customerReport,
  emptyRow,
  headRow,
  outsourceReport,
  purchaseReport,
  salesReport,
  serviceReport,
} from './report-tables.js';
import { saveCsv } from './save-csv.js';

const errorText = (error) => (error instanceof Error ? error.message : String(error));

const loadingMarkup = html`<p class="empty">Loading report…</p>`;
const moreMarker = html`<tr class="report-more-rows" data-more-rows aria-hidden="true"><td colspan="99"></td></tr>`;

const heading = (title, text) => html`<div class="panel-heading">
<div><h2>${title}</h2><p>${text}</p></div>
<button type="button" id="export-report" class="button secondary">Export CSV</button>
</div>`;

const dateFields = ({ from, to }) => html`<label>From<input type="date" name="from" value="${from}" required></label>
<label>To<input type="date" name="to" value="${to}" required></label>`;

const periodForm = (id, submitLabel, period) =>
  html`<form id="${id}" class="report-form">${dateFields(period)}<button type="submit" class="button">${submitLabel}</button></form>`;

const outsourceViews = { className: 'outsource-report-tabs', label: 'Outsourced work sections', data: 'out-view' };
const registerSwitch = {
  id: 'gst-register-tabs',
  className: 'gst-register-tabs',
  label: 'Purchase and sales sections',
  data: 'gst-register',
};

const formPeriod = (form) => ({ from: form.elements.from.value, to: form.elements.to.value });

function subTabs({ id = '', className, label, data }, buttons, activeKey) {
  const markup = buttons.map(([key, text]) => {
    const active = key === activeKey;
    return html`<button type="button" class="${active ? 'active' : ''}"${active ? html` aria-current="page"` : ''} data-${data}="${key}">${text}</button>`;
  });
  const idMark = id ? html` id="${id}"` : '';
  return html`<div${idMark} class="${className} subsection-tabs" role="navigation" aria-label="${label}">${markup}</div>`;
}

function markActive(buttons, isActive) {
  for (const button of buttons) {
    const active = isActive(button);
    button.classList.toggle('active', active);
    if (active) button.setAttribute('aria-current', 'page');
    else button.removeAttribute('aria-current');
  }
}

// The Reports page: four tabs of tables fetched whole, each exportable as CSV. Replies of a tab that is no
// longer open are dropped (the tab token), and within a tab only the newest load is drawn.
function showReports() {
  const period = defaultPeriod();
  const showing = pageShowing();
  renderShell(html`<div class="reports-page"><section class="panel">
<div id="report-controls"></div>
<div id="report-table" class="table-wrap">${loadingMarkup}</div>
</section></div>`);
  const page = state.appRoot.querySelector('.reports-page');
  const controls = document.getElementById('report-controls');
  const tableArea = document.getElementById('report-table');
  const tabs = latestOnly(showing, page);
  // What the open tab does with a click in the page: its export, its buttons in the table and controls.
  let onClick = () => {};

  labelCellsOnChange(page, tableArea);
  page.addEventListener('click', (event) => onClick(event));

  function drawTable(report, records) {
    setMarkup(tableArea, html`<table><thead>${headRow(report)}</thead><tbody></tbody></table>`);
    const body = tableArea.querySelector('tbody');
    if (records.length === 0) setMarkup(body, emptyRow(report));
    else sliceList(body, { marker: moreMarker }).show(records, report.row);
  }

  function openTab(key) {
    state.pageRefresher = null;
    const tab = tabs.next();
    markActive(state.appRoot.querySelectorAll('[data-report]'), (button) => button.dataset.report === key);
    setMarkup(tableArea, loadingMarkup);
    onClick = () => {};
    return tab;
  }

  const exportClicked = (event) => event.target.closest('#export-report');

  async function customersTab() {
    const tab = openTab('customers');
    setMarkup(
      controls,
      heading('Customer report', 'Visit frequency, last service date, phone details, and paid spend.'),
    );
    let customers;
    try {
      customers = await api.customerReport();
    } catch {
      return;
    }
    if (!tab.current()) return;
    drawTable(customerReport, customers);
    onClick = (event) => {
      if (exportClicked(event)) saveCsv(customerReport.file, csvRows(customerReport, customers));
    };
    state.pageRefresher = customersTab;
  }

  async function serviceTab() {
    const tab = openTab('service');
    setMarkup(
      controls,
      html`${heading('Service report', 'Jobs received, status, technician, source, billing, payment, and internal service notes.')}
${periodForm('service-report-filter', 'Apply dates', period)}`,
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
      drawTable(serviceReport, jobs);
      state.pageRefresher = reload;
    }

    form.addEventListener('submit', (event) => {
      event.preventDefault();
      reload();
    });
    onClick = (event) => {
      if (exportClicked(event)) {
        if (jobs) saveCsv(serviceReport.file, csvRows(serviceReport, jobs));
        return;
      }
      const button = event.target.closest('[data-source-job]');
      const job = button && jobs?.find((row) => String(row.jobId) === button.dataset.sourceJob);
      if (job) openServiceSourceDialog(job, reload);
    };
    await reload();
  }

  async function outsourceTab() {
    const tab = openTab('outsource');
    const views = [
      ['tickets', 'Outsourced tickets'],
      ['agencies', 'Agencies'],
      ['payments', 'Payments'],
    ];
    const exportButton = html`<button type="button" id="export-report" class="button secondary">Export CSV</button>`;
    setMarkup(
      controls,
      html`<div class="panel-heading"><div><h2>Outsourced service</h2><p>Items and expert consultations sent outside, agencies used, charges, and payments.</p></div></div>
${subTabs(outsourceViews, views, 'tickets')}
<form id="outsource-dates" class="report-form">${dateFields(period)}<button type="submit" class="button">Apply dates</button>${exportButton}</form>`,
    );
    const form = document.getElementById('outsource-dates');
    const loads = latestOnly(tab);
    let view = 'tickets';
    let records = null;
    let agencies = null;

    function draw() {
      if (view === 'agencies') drawTable(agencyReport, agencies);
      else if (view === 'payments')
        drawTable(
          outsourceReport,
          records.filter((record) => record.paymentStatus === 'paid'),
        );
      else drawTable(outsourceReport, records);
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

    // A button stays disabled, and so deaf to clicks, until its change and the reload behind it are done.
    async function togglePayment(button) {
      const record = records?.find((entry) => String(entry.id) === button.dataset.outPay);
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

    form.addEventListener('submit', (event) => {
      event.preventDefault();
      reload();
    });
    onClick = (event) => {
      if (exportClicked(event)) {
        if (records) saveCsv(outsourceReport.file, csvRows(outsourceReport, records));
        return;
      }
      const viewButton = event.target.closest('[data-out-view]');
      if (viewButton) {
        view = viewButton.dataset.outView;
        markActive(controls.querySelectorAll('[data-out-view]'), (button) => button === viewButton);
        if (records) draw();
        return;
      }
      const payButton = event.target.closest('[data-out-pay]');
      if (payButton) togglePayment(payButton);
    };
    await reload();
  }

  function placeRegisterSwitch(shown) {
    document.getElementById('gst-register-tabs')?.remove();
    const buttons = [
      ['sales', 'Sales Report'],
      ['purchase', 'Purchase Report'],
    ];
    insertMarkup(controls, 'afterbegin', subTabs(registerSwitch, buttons, shown));
  }

  function registerSwitchClicked(event) {
    const button = event.target.closest('[data-gst-register]');
    if (!button) return false;
    if (button.dataset.gstRegister === 'purchase') purchaseView();
    else salesView();
    return true;
  }

  async function salesView() {
    const tab = openTab('gst');
    setMarkup(
      controls,
      html`${heading('Purchase & Sales report', 'Review GST sales and purchase records for a selected month or custom period.')}
<div class="gst-period-choice">
<label>Monthly report<input type="month" id="gst-month" value="${period.from.slice(0, 7)}"></label>
<span>or</span>
${periodForm('gst-custom', 'Custom period', period)}
</div>`,
    );
    const loads = latestOnly(tab);
    let invoices = null;
    let firstLoad = true;

    async function load(chosen) {
      const ticket = loads.next();
      try {
        const result = await api.gstReport(chosen.from, chosen.to);
        if (!ticket.current()) return;
        invoices = result;
        drawTable(salesReport, invoices);
        state.pageRefresher = () => load(chosen);
      } catch {
        // the table stays as it was
      } finally {
        // The switch to the purchase view comes once the first load has ended, even a failed one, so the
        // purchase view stays reachable.
        if (firstLoad && tab.current()) placeRegisterSwitch('sales');
        firstLoad = false;
      }
    }

    document.getElementById('gst-month').addEventListener('change', (event) => {
      const month = monthPeriod(event.target.value);
      if (month) load(month);
    });
    const custom = document.getElementById('gst-custom');
    custom.addEventListener('submit', (event) => {
      event.preventDefault();
      load(formPeriod(custom));
    });
    onClick = (event) => {
      if (registerSwitchClicked(event)) return;
      if (exportClicked(event) && invoices) saveCsv(salesReport.file, csvRows(salesReport, invoices));
    };
    await load(period);
  }

  async function purchaseView() {
    const tab = openTab('gst');
    onClick = (event) => registerSwitchClicked(event);
    let purchases;
    try {
      purchases = await api.purchases();
    } catch {
      return;
    }
    if (!tab.current()) return;
    setMarkup(
      controls,
      html`${heading('Purchase report', 'Purchases, vendors, HSN, serial numbers and input GST.')}
${periodForm('purchase-report-filter', 'Apply dates', period)}`,
    );
    placeRegisterSwitch('purchase');
    const form = document.getElementById('purchase-report-filter');
    let shown = [];
    const filter = () => {
      shown = purchasesWithin(purchases, formPeriod(form));
      drawTable(purchaseReport, shown);
    };
    form.addEventListener('submit', (event) => {
      event.preventDefault();
      filter();
    });
    onClick = (event) => {
      if (registerSwitchClicked(event)) return;
      if (!exportClicked(event)) return;
      filter();
      saveCsv(purchaseReport.file, csvRows(purchaseReport, shown));
    };
    filter();
  }

  const tabFunctions = { customers: customersTab, service: serviceTab, outsource: outsourceTab, gst: salesView };
  for (const button of state.appRoot.querySelectorAll('[data-report]'))
    button.addEventListener('click', () => tabFunctions[button.dataset.report]?.());
  customersTab();
}

registerScreen({
  pages: [
    {
      id: 'reports',
      title: 'Reports',
      show: showReports,
      dock: { icon: 'reports', label: 'Reports', order: 70 },
      sectionTabs: {
        label: 'Report sections',
        className: 'report-tabs',
        data: 'report',
        tabs: [
          { key: 'customers', label: 'Customers' },
          { key: 'service', label: 'Service' },
          { key: 'outsource', label: 'Outsourced work' },
          { key: 'gst', label: 'Purchase & sales' },
        ],
      },
    },
  ],
});
