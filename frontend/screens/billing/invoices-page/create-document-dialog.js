// The Create billing document dialog: a whole job billed as one free-text line with a gross amount, a
// discount and a GST rate. Serial numbers typed here are text only; nothing binds stock.

import { state } from '../../../app/state.js';
import { api } from '../../../bridge/api.js';
import { documentTypes } from '../../../domain/document-types.js';
import { rupeeField } from '../../../domain/money.js';
import { html, setMarkup } from '../../../ui/markup.js';
import { showNotice } from '../../../ui/notices.js';
import { lockSubmit } from '../../../ui/submit-lock.js';
import { openInvoiceDialog } from '../invoice/index.js';
import { billingDocumentRequest, presetDescription, rateChoices } from './document-request.js';

const errorText = (error) => (error instanceof Error ? error.message : String(error));

// A new document is an invoice without GST unless the GST mode fixes its type.
const typeOptions = () =>
  documentTypes.map(
    ({ type, choice }) => html`<option value="${type}"${type === 'invoice' ? html` selected` : ''}>${choice}</option>`,
  );

const rateOptions = () =>
  rateChoices(state.appSettings).map(
    ({ points, label, selected }) =>
      html`<option value="${points}"${selected ? html` selected` : ''}>${label}</option>`,
  );

function dialogMarkup(job) {
  const amount = rupeeField(job.estimatedCostMinor);
  return html`<div class="job-modal billing-document-modal" role="dialog" aria-label="Create billing document"><div class="modal-header"><div><p class="eyebrow">${job.jobNumber}</p><h2>Create billing document</h2></div><button type="button" class="icon-button" aria-label="Close">×</button></div>
<form id="invoice-form" class="modal-body billing-document-form" novalidate>
  <label>Document type<select name="documentType">${typeOptions()}</select></label>
  <label>Gross amount before tax (₹)<input name="amount" type="number" min="0" step="0.01" required value="${amount}"></label>
  <label>Discount (₹)<input name="discount" type="number" min="0" step="0.01" required value="0"></label>
  <label>GST rate<select name="taxRate">${rateOptions()}</select></label>
  <label>Payment status<select name="paymentStatus"><option value="unpaid">Unpaid</option><option value="paid">Paid</option></select></label>
  <label>Find item<input id="invoice-item-suggestion" type="text" autocomplete="off" placeholder="Click or type the first letter of an item"></label>
  <label class="billing-document-wide">Serial numbers (optional)<textarea name="serialNumbers" rows="2" spellcheck="false" placeholder="One serial number per line">${job.serialNumber ?? ''}</textarea></label>
  <label class="billing-document-wide">Description / items added from job<textarea name="description" rows="4" required>${presetDescription(job)}</textarea></label>
  <div class="form-actions billing-document-wide"><button type="submit" class="button">Create &amp; preview</button></div>
</form></div>`;
}

// job: a JobDetail without an invoice.
export function openCreateBillingDocument(job) {
  const backdrop = document.createElement('div');
  backdrop.className = 'modal-backdrop';
  setMarkup(backdrop, dialogMarkup(job));
  const form = backdrop.querySelector('form');
  const value = (name) => form.elements.namedItem(name).value;
  backdrop.querySelector("[aria-label='Close']").addEventListener('click', () => backdrop.remove());
  const finder = backdrop.querySelector('#invoice-item-suggestion');
  finder.addEventListener('change', () => {
    const name = finder.value.trim();
    if (name !== '') form.elements.namedItem('description').value = name;
  });
  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    if (!form.reportValidity()) return;
    const { error, request } = billingDocumentRequest(job.id, {
      documentType: value('documentType'),
      amount: value('amount'),
      discount: value('discount'),
      taxRate: value('taxRate'),
      taxRateDisabled: form.elements.namedItem('taxRate').disabled,
      paymentStatus: value('paymentStatus'),
      serialNumbers: value('serialNumbers'),
      description: value('description'),
    });
    if (error) return showNotice(error, 'error');
    const unlock = lockSubmit(form);
    if (!unlock) return;
    try {
      const invoice = await api.createInvoice(request);
      backdrop.remove();
      await openInvoiceDialog(invoice);
    } catch (failure) {
      if (backdrop.isConnected) showNotice(errorText(failure), 'error');
    } finally {
      unlock();
    }
  });
  document.body.append(backdrop);
}
