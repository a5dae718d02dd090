// Screens that exist only in the browser tests, declared to the frame as any screen is, after the page's own
// screens, and bundled with the page (openApp's `screens` option). The page's frame functions are handed to
// the tests on window.fixture, since the tests cannot reach the bundle's modules otherwise.

import '../../../frontend/screens/index.js';
import { renderShell } from '../../../frontend/app/frame.js';
import { navigate, switchPage } from '../../../frontend/app/navigation.js';
import { refreshCurrentPage } from '../../../frontend/app/refresh.js';
import { pageEntry, registerScreen } from '../../../frontend/app/registry.js';
import { state } from '../../../frontend/app/state.js';
import { html } from '../../../frontend/ui/markup.js';

// What the fixture screens did, in order.
const log = [];
window.fixture = { log, html, navigate, refreshCurrentPage, renderShell, state, switchPage };

const fixtureForm = html`<form id="fixture-form">
  <label>Customer<input name="customerName"></label>
  <label>GSTIN<input name="fixtureGstin" value="32ABCDE1234F1Z5"></label>
  <label>Type<select name="fixtureType"><option value="tax_invoice">Tax invoice</option><option value="invoice" selected>Invoice</option></select></label>
  <label>Filter<input id="fixture-filter"></label>
</form>`;

registerScreen({
  pages: [
    {
      id: 'fixture',
      title: 'Fixture page',
      show() {
        log.push('drawn');
        renderShell(fixtureForm);
      },
      dock: { icon: 'check', label: 'Fixture', order: 75 },
      refresh: {
        keep: ['fixture-filter'],
        after: () => log.push(`refreshed with ${document.getElementById('fixture-filter').value}`),
      },
    },
    {
      id: 'fixture-first',
      title: 'First fixture tab',
      show: () => renderShell(html`<p id="fixture-first-view">First</p>`),
      tab: { group: 'Fixtures', label: 'First', order: 76 },
    },
    {
      id: 'fixture-second',
      title: 'Second fixture tab',
      show: () => renderShell(html`<p id="fixture-second-view">Second</p>`),
      tab: { group: 'Fixtures', label: 'Second', order: 77 },
    },
    // Stand-ins for the dashboard and the search page, drawing the fields those pages keep across a refresh.
    {
      id: 'fixture-dashboard',
      title: 'Fixture dashboard',
      async show() {
        renderShell('Loading dashboard…');
        await new Promise((resolve) => setTimeout(resolve, 20));
        renderShell(
          html`<input id="dashboard-job-search"><select id="dashboard-status-filter"><option value="">All</option><option value="ready">Ready</option></select>`,
        );
        for (const id of ['dashboard-job-search', 'dashboard-status-filter'])
          for (const type of ['input', 'change'])
            document.getElementById(id).addEventListener(type, () => log.push(`${id} ${type}`));
      },
      refresh: pageEntry('dashboard').refresh,
    },
    {
      id: 'fixture-search',
      title: 'Fixture search',
      show() {
        renderShell(html`<input id="search-input"><button id="search-button" type="button">Search</button>`);
        document
          .getElementById('search-button')
          .addEventListener('click', () => log.push(`search ${document.getElementById('search-input').value}`));
      },
      refresh: pageEntry('search').refresh,
    },
  ],
  overlays: [{ selector: '.fixture-overlay' }],
  closeControls: ['.fixture-done'],
  // An overlay in its second step goes back to the first on Escape.
  escape(overlay) {
    const back = overlay.querySelector('.fixture-back');
    back?.click();
    return Boolean(back);
  },
  gstGated: [{ form: 'fixture-form', fields: ['fixtureGstin'], documentType: 'fixtureType' }],
  install: () => log.push('installed'),
});
