import { gstGatedForms } from '../app/registry.js';
import { state } from '../app/state.js';
import { gstModeEnabled } from '../domain/gst-mode.js';

// The tax inputs that make sense only when the business bills with GST, as the screens declared them by
// form id: fields that are disabled while GST is off, and a document type that follows the GST mode. Forms
// that declared nothing (the registration form among them) are their screens' own affair.

const fieldsNamed = (form, name) => [...(form?.elements ?? [])].filter((field) => field.name === name);

// Enables or disables inputs; the labels of disabled ones are dimmed.
export function setFieldsEnabled(fields, enabled) {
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
function fixDocumentType(form, name, gst) {
  if (!form || form.dataset.fixedDocument !== undefined) return;
  for (const select of fieldsNamed(form, name)) {
    select.value = gst ? 'tax_invoice' : 'invoice';
    select.style.pointerEvents = 'none';
    select.tabIndex = -1;
    select.setAttribute('aria-readonly', 'true');
  }
}

export function applyGstGating() {
  const gst = gstModeEnabled(state.appSettings);
  for (const gated of gstGatedForms()) {
    const form = document.getElementById(gated.form);
    for (const name of gated.fields ?? []) setFieldsEnabled(fieldsNamed(form, name), gst);
    if (gated.documentType) fixDocumentType(form, gated.documentType, gst);
  }
}

// Applied whenever elements are added or removed anywhere in the page. Only the child lists are watched:
// the gating itself changes attributes only, so it never sets itself off.
export function installGstGating() {
  new MutationObserver(applyGstGating).observe(document.body, { childList: true, subtree: true });
}
