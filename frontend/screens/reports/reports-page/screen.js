import './reports.css';
import { renderShell } from '../../../app/frame.js';
import { registerScreen } from '../../../app/registry.js';
import { pageShowing } from '../../../app/stale-replies.js';
import { state } from '../../../app/state.js';
import { html } from '../../../ui/markup.js';
import { customersTab } from './customers-tab.js';
import { salesView } from './gst-tab.js';
import { outsourceTab } from './outsource-tab.js';
import { loadingMarkup, reportHost } from './report-host.js';
import { serviceTab } from './service-tab.js';

const tabFunctions = { customers: customersTab, service: serviceTab, outsource: outsourceTab, gst: salesView };

// The Reports page: four tabs of tables fetched whole, each exportable as CSV, on one shared host.
function showReports() {
  const showing = pageShowing();
  renderShell(html`<div class="reports-page"><section class="panel">
<div id="report-controls"></div>
<div id="report-table" class="table-wrap">${loadingMarkup}</div>
</section></div>`);
  const host = reportHost(state.appRoot.querySelector('.reports-page'), showing);
  for (const button of state.appRoot.querySelectorAll('[data-report]'))
    button.addEventListener('click', () => tabFunctions[button.dataset.report]?.(host));
  customersTab(host);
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
