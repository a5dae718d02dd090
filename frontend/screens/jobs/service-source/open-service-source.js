import './service-source.css';
import { api } from '../../../bridge/api.js';
import { html, setMarkup } from '../../../ui/markup.js';
import { showNotice } from '../../../ui/notices.js';
import { serviceSourceChange } from './source-request.js';
import { rupeesPlain } from '../../../domain/money.js';

const errorText = (error) => (error instanceof Error ? error.message : String(error));

const sources = [
  ['in_house', 'In-house team'],
  ['outsourced', 'Outsourced vendor'],
];

// Opens the dialog that sets a job's service source for one service report row, then awaits `refresh` after a
// successful save. The Reports page opens it from a row's Set source or Edit source button.
export function openServiceSourceDialog(row, refresh) {
  document.activeElement?.blur?.();
  const backdrop = document.createElement('div');
  backdrop.className = 'modal-backdrop';
  const options = sources.map(
    ([value, label]) =>
      html`<option value="${value}"${row.serviceSource === value ? html` selected` : ''}>${label}</option>`,
  );
  setMarkup(
    backdrop,
    html`<div class="whatsapp-modal service-source-modal" role="dialog" aria-label="Service source">
  <div class="whatsapp-head">
    <div><p class="eyebrow">${row.jobNumber}</p><h2>Service source</h2></div>
    <button type="button" class="icon-button" aria-label="Close">×</button>
  </div>
  <form id="source-form">
    <label>Handled by<select name="source">${options}</select></label>
    <label>Vendor / service partner<input name="vendor" value="${row.outsourceVendor ?? ''}" placeholder="Required when outsourced" autocomplete="off"></label>
    <label>Outsource cost (₹)<input name="cost" type="number" min="0" step=".01" value="${rupeesPlain(row.outsourceCostMinor)}"></label>
    <div class="actions"><button type="submit" class="button">Save source</button></div>
  </form>
</div>`,
  );
  const form = backdrop.querySelector('#source-form');
  const close = () => backdrop.remove();
  backdrop.querySelector('.icon-button').addEventListener('click', close);

  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    const change = serviceSourceChange({
      source: form.elements.source.value,
      vendor: form.elements.vendor.value,
      cost: form.elements.cost.value,
    });
    if (change.error) {
      showNotice(change.error, 'error');
      return;
    }
    try {
      await api.setJobOutsource(row.jobId, change.outsourced, change.vendor, change.costMinor);
    } catch (error) {
      showNotice(errorText(error), 'error');
      return;
    }
    close();
    showNotice('Service source saved.');
    await refresh();
  });
  document.body.append(backdrop);
}
