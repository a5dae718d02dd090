// What the Reports tabs share: the panel they draw into, the tab switching, the table, the CSV export and
// the late-reply guard. Replies of a tab that is no longer open are dropped (the tab token); within a tab,
// a tab's own `latestOnly(tab)` keeps only the newest load.

import { latestOnly } from '../../../app/stale-replies.js';
import { state } from '../../../app/state.js';
import { html, setMarkup } from '../../../ui/markup.js';
import { sliceList } from '../../../ui/slices.js';
import { labelCellsOnChange } from './cell-labels.js';
import { markActive } from './report-controls.js';
import { defaultPeriod } from './periods.js';
import { csvRows, emptyRow, headRow } from './report-tables.js';
import { saveCsv } from './save-csv.js';

export const loadingMarkup = html`<p class="empty">Loading report…</p>`;
const moreMarker = html`<tr class="report-more-rows" data-more-rows aria-hidden="true"><td colspan="99"></td></tr>`;

// `page` holds `#report-controls` and `#report-table`; `showing` is the page's token.
export function reportHost(page, showing) {
  const controls = page.querySelector('#report-controls');
  const tableArea = page.querySelector('#report-table');
  const tabs = latestOnly(showing, page);
  // What the open tab does with a click in the page: its export, its buttons in the table and controls.
  let onClick = () => {};

  labelCellsOnChange(page, tableArea);
  page.addEventListener('click', (event) => onClick(event));

  return {
    controls,
    period: defaultPeriod(),

    // Marks the tab's button, shows the loading text and forgets the tab open before; the token it returns
    // is current while this tab stays open.
    openTab(key) {
      state.pageRefresher = null;
      const tab = tabs.next();
      markActive(state.appRoot.querySelectorAll('[data-report]'), (button) => button.dataset.report === key);
      setMarkup(tableArea, loadingMarkup);
      onClick = () => {};
      return tab;
    },

    onClick(handler) {
      onClick = handler;
    },

    drawTable(report, records) {
      setMarkup(tableArea, html`<table><thead>${headRow(report)}</thead><tbody></tbody></table>`);
      const body = tableArea.querySelector('tbody');
      if (records.length === 0) setMarkup(body, emptyRow(report));
      else sliceList(body, { marker: moreMarker }).show(records, report.row);
    },

    // True when the click was on the export button; the records `shown()` gives, once there are any, are
    // saved as the report's CSV.
    exported(event, report, shown) {
      if (!event.target.closest('#export-report')) return false;
      const records = shown();
      if (records) saveCsv(report.file, csvRows(report, records));
      return true;
    },
  };
}
