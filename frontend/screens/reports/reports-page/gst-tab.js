import { latestOnly } from '../../../app/stale-replies.js';
import { state } from '../../../app/state.js';
import { api } from '../../../bridge/api.js';
import { html, insertMarkup, setMarkup } from '../../../ui/markup.js';
import { formPeriod, heading, periodForm, subTabs } from './report-controls.js';
import { monthPeriod, purchasesWithin } from './periods.js';
import { purchaseReport, salesReport } from './report-tables.js';

const registerSwitch = {
  id: 'gst-register-tabs',
  className: 'gst-register-tabs',
  label: 'Purchase and sales sections',
  data: 'gst-register',
};

function placeRegisterSwitch(controls, shown) {
  document.getElementById('gst-register-tabs')?.remove();
  const buttons = [
    ['sales', 'Sales Report'],
    ['purchase', 'Purchase Report'],
  ];
  insertMarkup(controls, 'afterbegin', subTabs(registerSwitch, buttons, shown));
}

function registerSwitchClicked(host, event) {
  const button = event.target.closest('[data-gst-register]');
  if (!button) return false;
  if (button.dataset.gstRegister === 'purchase') purchaseView(host);
  else salesView(host);
  return true;
}

const salesControls = (period) =>
  html`${heading('Purchase & Sales report', 'Review GST sales and purchase records for a selected month or custom period.')}
<div class="gst-period-choice">
<label>Monthly report<input type="month" id="gst-month" value="${period.from.slice(0, 7)}"></label>
<span>or</span>
${periodForm('gst-custom', 'Custom period', period)}
</div>`;

// The tab opens on the sales register, for a month or a custom period; the purchase register is the other
// view of the same tab.
export async function salesView(host) {
  const tab = host.openTab('gst');
  setMarkup(host.controls, salesControls(host.period));
  const loads = latestOnly(tab);
  let invoices = null;
  let firstLoad = true;

  async function load(chosen) {
    const ticket = loads.next();
    try {
      const result = await api.gstReport(chosen.from, chosen.to);
      if (!ticket.current()) return;
      invoices = result;
      host.drawTable(salesReport, invoices);
      state.pageRefresher = () => load(chosen);
    } catch {
      // the table stays as it was
    } finally {
      // The switch to the purchase view comes once the first load has ended, even a failed one, so the
      // purchase view stays reachable.
      if (firstLoad && tab.current()) placeRegisterSwitch(host.controls, 'sales');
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
  host.onClick((event) => registerSwitchClicked(host, event) || host.exported(event, salesReport, () => invoices));
  await load(host.period);
}

// Every purchase is fetched once; the period filters them in the page.
async function purchaseView(host) {
  const tab = host.openTab('gst');
  host.onClick((event) => registerSwitchClicked(host, event));
  let purchases;
  try {
    purchases = await api.purchases();
  } catch {
    return;
  }
  if (!tab.current()) return;
  setMarkup(
    host.controls,
    html`${heading('Purchase report', 'Purchases, vendors, HSN, serial numbers and input GST.')}
${periodForm('purchase-report-filter', 'Apply dates', host.period)}`,
  );
  placeRegisterSwitch(host.controls, 'purchase');
  const form = document.getElementById('purchase-report-filter');
  let shown = [];
  const filter = () => {
    shown = purchasesWithin(purchases, formPeriod(form));
    host.drawTable(purchaseReport, shown);
  };
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    filter();
  });
  const filtered = () => {
    filter();
    return shown;
  };
  host.onClick((event) => registerSwitchClicked(host, event) || host.exported(event, purchaseReport, filtered));
  filter();
}
