import { gstModeEnabled } from './gst-mode.js';
import { state } from './state.js';

// The tax inputs that make sense only when the business bills with GST: the customer form's GSTIN and place
// of supply, and the billing-document form's tax rate and document type. Other forms with GST fields (the
// registration form among them) are their screens' own affair.

const fieldsNamed = (form, name) => [...(form?.elements ?? [])].filter((field) => field.name === name);

function setEnabled(fields, enabled) {
  for (const field of fields) {
    field.disabled = !enabled;
    for (const label of labelsOf(field)) label.classList.toggle('disabled-setting', !enabled);
  }
}

function labelsOf(field) {
  const labels = new Set(field.labels ?? []);
  const wrapping = field.closest('label');
  if (wrapping) labels.add(wrapping);
  return labels;
}

// The document type follows the GST mode and is not the user's to change; a form marked with
// data-fixed-document keeps the type its screen set.
function fixDocumentType(form, gst) {
  if (!form || form.dataset.fixedDocument !== undefined) return;
  for (const select of fieldsNamed(form, 'documentType')) {
    select.value = gst ? 'tax_invoice' : 'invoice';
    select.style.pointerEvents = 'none';
    select.tabIndex = -1;
    select.setAttribute('aria-readonly', 'true');
  }
}

export function applyGstGating() {
  const gst = gstModeEnabled(state.appSettings);
  const customerForm = document.getElementById('customer-form');
  setEnabled(fieldsNamed(customerForm, 'gstin'), gst);
  setEnabled(fieldsNamed(customerForm, 'placeOfSupply'), gst);
  const invoiceForm = document.getElementById('invoice-form');
  setEnabled(fieldsNamed(invoiceForm, 'taxRate'), gst);
  fixDocumentType(invoiceForm, gst);
}

// Applied whenever elements are added or removed anywhere in the page. Only the child lists are watched:
// the gating itself changes attributes only, so it never sets itself off.
export function installGstGating() {
  new MutationObserver(applyGstGating).observe(document.body, { childList: true, subtree: true });
}
