// The saved estimates beside the form: searched by number or customer name, the one in the form marked.

import { html, setMarkup } from '../../../ui/markup.js';
import { showNotice } from '../../../ui/notices.js';
import { showEstimate } from './estimate-dialog.js';
import { isConverted, matchingEstimates } from './estimate-lines.js';

export const savedEstimatesMarkup = html`<section class="panel saved-estimate-panel">
    <div class="panel-heading"><div><h2>Saved Estimates</h2><p>Search by estimate number or customer name, then select an estimate to edit.</p></div></div>
    <label class="saved-estimate-search">Search estimate<input type="search" id="estimate-search" placeholder="Estimate number or customer name" autocomplete="off"></label>
    <div id="estimate-list" class="saved-estimate-list"></div>
  </section>`;

function listMarkup(estimates, search, selectedId) {
  const shown = matchingEstimates(estimates, search);
  if (shown.length === 0) {
    return html`<p class="empty">${search.trim() ? 'No matching estimates found.' : 'No estimates created yet.'}</p>`;
  }
  return shown.map((estimate) => {
    const classes = [
      'saved-estimate-entry',
      isConverted(estimate) ? 'converted' : '',
      estimate.id === selectedId ? 'selected' : '',
    ]
      .filter(Boolean)
      .join(' ');
    const note = isConverted(estimate) ? html`<small>Converted to invoice</small>` : '';
    return html`<button type="button" class="${classes}" data-edit-estimate="${estimate.id}"><strong>${estimate.estimateNumber}</strong><span>${estimate.customerName}</span>${note}</button>`;
  });
}

// The drawn list of `estimates`. A click on one not yet converted hands it to `pick`; a converted one is
// only shown in its dialog.
export function savedEstimates(estimates, pick) {
  const list = document.getElementById('estimate-list');
  const search = document.getElementById('estimate-search');
  let selectedId = null;
  const draw = () => setMarkup(list, listMarkup(estimates, search.value, selectedId));

  search.addEventListener('input', draw);
  list.addEventListener('click', (event) => {
    const entry = event.target.closest('[data-edit-estimate]');
    const estimate = entry && estimates.find((candidate) => String(candidate.id) === entry.dataset.editEstimate);
    if (!estimate) return;
    if (!isConverted(estimate)) {
      pick(estimate);
      return;
    }
    showNotice('This estimate has already been converted and cannot be edited.', 'error');
    showEstimate(estimate);
  });
  draw();

  return {
    select(id) {
      selectedId = id;
      draw();
    },
    // A new estimate comes first, and the search is cleared so that it shows.
    added(estimate) {
      estimates = [estimate, ...estimates];
      search.value = '';
      draw();
    },
    updated(estimate) {
      estimates = estimates.map((entry) => (entry.id === estimate.id ? estimate : entry));
      draw();
    },
    replaced(fresh) {
      estimates = fresh;
      draw();
    },
    find: (id) => estimates.find((estimate) => estimate.id === id),
  };
}
