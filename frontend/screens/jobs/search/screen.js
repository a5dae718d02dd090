import './search.css';
import { renderShell } from '../../../app/frame.js';
import { registerScreen } from '../../../app/registry.js';
import { latestOnly } from '../../../app/stale-replies.js';
import { api } from '../../../bridge/api.js';
import { html, setMarkup } from '../../../ui/markup.js';
import { bindJobRows, jobRows } from '../job-rows/job-rows.js';

const searchMarkup = html`<section class="panel search-panel">
  <div class="search-bar">
    <input id="search-input" type="search" placeholder="Search by job number, customer, phone, serial or IMEI">
    <button type="button" id="search-button" class="button">Search</button>
  </div>
  <p class="helper">Leave empty to show the latest 100 jobs.</p>
  <div class="table-wrap"><table class="job-table">
    <thead><tr><th>Job</th><th>Customer</th><th>Device</th><th>Status</th><th>Priority</th></tr></thead>
    <tbody id="results"><tr><td class="empty" colspan="5">Search your service jobs.</td></tr></tbody>
  </table></div>
</section>`;

const messageRow = (text) => html`<tr><td class="empty" colspan="5">${text}</td></tr>`;

// Up to 100 jobs for a search term, the newest first. Searches may overlap; only the latest one's reply or
// error is shown, and only while its results are on show.
export function showSearchJobs() {
  renderShell(searchMarkup);
  const input = document.getElementById('search-input');
  const results = document.getElementById('results');
  const searches = latestOnly(results);

  const search = async () => {
    const ticket = searches.next();
    // The term goes as typed: the back end trims it.
    const term = input.value;
    setMarkup(results, messageRow('Searching…'));
    let rows;
    try {
      rows = await api.searchJobs(term);
    } catch (error) {
      if (ticket.current()) setMarkup(results, messageRow(String(error)));
      return;
    }
    if (!ticket.current()) return;
    setMarkup(results, jobRows(rows));
    bindJobRows();
  };

  document.getElementById('search-button').addEventListener('click', search);
  input.addEventListener('keydown', (event) => {
    if (event.key === 'Enter' && !event.isComposing) search();
  });
  input.focus();
  search();
}

registerScreen({
  pages: [
    {
      id: 'search',
      title: 'Search jobs',
      show: showSearchJobs,
      dock: { icon: 'search', label: 'Search jobs', order: 80 },
      // The header's search form hands its term to this page's field and button.
      headerSearch: { input: 'search-input', button: 'search-button' },
      // After a save in a job dialog the same search runs again.
      refresh: { keep: ['search-input'], after: () => document.getElementById('search-button')?.click() },
    },
  ],
});
