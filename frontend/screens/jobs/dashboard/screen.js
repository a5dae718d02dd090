import './dashboard.css';
import { bindPageLinks, renderShell } from '../../../app/frame.js';
import { businessName } from '../../../app/pages.js';
import { registerScreen } from '../../../app/registry.js';
import { pageShowing } from '../../../app/stale-replies.js';
import { state } from '../../../app/state.js';
import { api } from '../../../bridge/api.js';
import { formatMoney } from '../../../domain/money.js';
import { icon } from '../../../ui/icons.js';
import { html, setMarkup } from '../../../ui/markup.js';
import { bindJobRows, jobRows } from '../job-rows/job-rows.js';
import { filterRecentJobs, recentJobsFooter, statusChoices } from './recent-jobs.js';

const statCard = (label, value, note, iconName) => html`<article class="stat-card">
  <span class="stat-icon">${icon(iconName)}</span>
  <div class="stat-text"><p class="stat-label">${label}</p><strong class="stat-value">${value}</strong><p class="stat-note">${note}</p></div>
</article>`;

const overviewRow = (term, value) => html`<div><dt>${term}</dt><dd>${value}</dd></div>`;

const quickAction = (page, iconName, label) =>
  html`<button type="button" data-page="${page}">${icon(iconName)}<span>${label}</span>${icon('arrow')}</button>`;

const statusOptions = statusChoices.map(([value, label]) => html`<option value="${value}">${label}</option>`);

function dashboardMarkup(summary) {
  return html`<div class="dashboard-intro">
    <div><h2>${businessName(state.appSettings)}</h2><p>Your service centre at a glance.</p></div>
    <button type="button" class="button" data-page="new-job">${icon('plus')}New job</button>
  </div>
  <div class="stat-grid">
    ${statCard('Open jobs', summary.totalOpenJobs, 'All active repairs', 'invoice')}
    ${statCard('Received today', summary.receivedToday, 'New service intake', 'plus')}
    ${statCard('Ready to collect', summary.readyForCollection, 'Ready for customers', 'check')}
    ${statCard('Delivered today', summary.deliveredToday, 'Completed jobs', 'stock')}
  </div>
  <div class="dashboard-main">
    <div class="dashboard-content">
      <section class="panel recent-panel">
        <div class="panel-heading">
          <div><h2>Recent jobs</h2><p>Open a job to manage its status and service notes.</p></div>
          <button type="button" class="link-button" data-page="search">View all${icon('arrow')}</button>
        </div>
        <div class="dashboard-job-actions">
          <label class="dashboard-search">${icon('search')}<input id="dashboard-job-search" type="search" placeholder="Filter recent jobs" aria-label="Filter recent jobs"></label>
          <label class="dashboard-status">Status<select id="dashboard-status-filter">${statusOptions}</select></label>
        </div>
        <div class="table-wrap"><table class="job-table">
          <thead><tr><th>Job</th><th>Customer</th><th>Device</th><th>Status</th><th>Priority</th></tr></thead>
          <tbody id="dashboard-job-list"></tbody>
        </table></div>
        <p id="dashboard-job-count" class="dashboard-list-footer"></p>
      </section>
    </div>
    <aside class="dashboard-side">
      <section class="panel workshop-summary">
        <h2>Business overview</h2>
        <dl>
          ${overviewRow('Revenue today', formatMoney(summary.revenueTodayMinor))}
          ${overviewRow('Revenue this month', formatMoney(summary.revenueMonthMinor))}
          ${overviewRow('Warranty jobs', summary.warrantyJobs)}
          ${overviewRow('Customers', summary.totalCustomers)}
        </dl>
        <p class="helper">Revenue reflects paid invoices.</p>
      </section>
      <section class="panel quick-actions">
        <h2>Quick actions</h2>
        ${quickAction('customers', 'customer', 'Add customer')}
        ${quickAction('add-sale', 'sale', 'Add sale')}
        ${quickAction('billing', 'invoice', 'View invoices')}
      </section>
    </aside>
  </div>`;
}

// The recent jobs as the filter bar narrows them, with the count under the table.
function bindRecentFilter(recentJobs) {
  const search = document.getElementById('dashboard-job-search');
  const status = document.getElementById('dashboard-status-filter');
  const apply = () => {
    const shown = filterRecentJobs(recentJobs, search.value, status.value);
    setMarkup(document.getElementById('dashboard-job-list'), jobRows(shown));
    document.getElementById('dashboard-job-count').textContent = recentJobsFooter(shown.length, recentJobs.length);
    bindJobRows();
  };
  search.addEventListener('input', apply);
  status.addEventListener('change', apply);
  apply();
}

// The home page: the day's figures, the six newest jobs and the ways to the daily work. A reply that comes
// after the user has gone elsewhere is dropped. The figures are drawn into the element that showed the
// loading text, not over the whole view: a dialog opened meanwhile (a job reopened from Add sale's Back to
// job) stays open over the page.
export async function showDashboard() {
  const showing = pageShowing();
  renderShell(html`<div class="loading" id="dashboard-page">Loading dashboard…</div>`);
  const page = document.getElementById('dashboard-page');
  let summary;
  try {
    summary = await api.dashboard();
  } catch (error) {
    if (showing.current()) {
      page.className = 'error-box';
      page.textContent = String(error);
    }
    return;
  }
  if (!showing.current()) return;
  page.className = 'dashboard-view';
  setMarkup(page, dashboardMarkup(summary));
  bindPageLinks(page);
  bindRecentFilter(summary.recentJobs);
}

registerScreen({
  pages: [
    {
      id: 'dashboard',
      title: 'Dashboard',
      show: showDashboard,
      dock: { icon: 'home', label: 'Dashboard', order: 10 },
      // After a save in a job dialog the dashboard is drawn again with its filter as the user left it.
      refresh: { keep: ['dashboard-job-search', 'dashboard-status-filter'] },
    },
  ],
});
