// The Estimates page: a quotation for a customer without a service job (customer, item lines, total),
// saved and shown in the estimate dialog, beside the list of saved estimates.

import './estimates.css';
import { renderShell } from '../../../app/frame.js';
import { registerScreen } from '../../../app/registry.js';
import { latestOnly, pageShowing } from '../../../app/stale-replies.js';
import { state } from '../../../app/state.js';
import { api } from '../../../bridge/api.js';
import { html } from '../../../ui/markup.js';
import { estimateEditor, estimateFormMarkup } from './estimate-editor.js';
import { savedEstimates, savedEstimatesMarkup } from './estimate-list.js';

async function showEstimates() {
  const showing = pageShowing();
  let estimates;
  let customers;
  try {
    [estimates, customers] = await Promise.all([api.estimates(), api.customers()]);
  } catch {
    return; // the page shown before stays
  }
  if (!showing.current()) return;
  renderShell(html`<div class="estimate-page independent-estimate">
  ${estimateFormMarkup(customers)}
  ${savedEstimatesMarkup}
</div>`);

  const list = savedEstimates(estimates, (estimate) => {
    list.select(estimate.id);
    editor.edit(estimate);
  });
  const editor = estimateEditor(document.getElementById('estimate-form'), customers, list);

  const loads = latestOnly(showing);
  state.pageRefresher = async () => {
    const ticket = loads.next();
    const fresh = await api.estimates();
    if (!ticket.current()) return;
    list.replaced(fresh);
    editor.refreshed(list.find(editor.editedId()));
  };
}

registerScreen({
  pages: [
    {
      id: 'estimates',
      title: 'Estimates',
      show: showEstimates,
      tab: { group: 'Sales', label: 'Estimates', order: 42 },
    },
  ],
});
