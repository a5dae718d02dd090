// The markup of the controls above a report's table, shared by the tabs: headings, date fields and
// sub-tab switches, and reading a period back from a form.

import { html } from '../../../ui/markup.js';

export const exportButton = html`<button type="button" id="export-report" class="button secondary">Export CSV</button>`;

export const heading = (title, text) => html`<div class="panel-heading">
<div><h2>${title}</h2><p>${text}</p></div>
${exportButton}
</div>`;

// A heading whose export button sits in the tab's own form instead.
export const plainHeading = (title, text) =>
  html`<div class="panel-heading"><div><h2>${title}</h2><p>${text}</p></div></div>`;

const dateFields = ({ from, to }) => html`<label>From<input type="date" name="from" value="${from}" required></label>
<label>To<input type="date" name="to" value="${to}" required></label>`;

export const periodForm = (id, submitLabel, period, extra = '') =>
  html`<form id="${id}" class="report-form" role="search">${dateFields(period)}<button type="submit" class="button">${submitLabel}</button>${extra}</form>`;

export const formPeriod = (form) => ({ from: form.elements.from.value, to: form.elements.to.value });

export function subTabs({ id = '', className, label, data }, buttons, activeKey) {
  const markup = buttons.map(([key, text]) => {
    const active = key === activeKey;
    return html`<button type="button" class="${active ? 'active' : ''}"${active ? html` aria-current="page"` : ''} data-${data}="${key}">${text}</button>`;
  });
  const idMark = id ? html` id="${id}"` : '';
  return html`<div${idMark} class="${className} subsection-tabs" role="navigation" aria-label="${label}">${markup}</div>`;
}

export function markActive(buttons, isActive) {
  for (const button of buttons) {
    const active = isActive(button);
    button.classList.toggle('active', active);
    if (active) button.setAttribute('aria-current', 'page');
    else button.removeAttribute('aria-current');
  }
}
