import { gstModeEnabled } from '../domain/gst-mode.js';
import { fieldsNamed, fixDocumentType, setFieldsEnabled } from '../ui/gated-fields.js';
import { gstGatedForms } from './registry.js';
import { state } from './state.js';

// The tax inputs that make sense only when the business bills with GST, as the screens declared them by
// form id: fields that are disabled while GST is off, and a document type that follows the GST mode. Forms
// that declared nothing (the registration form among them) are their screens' own affair.

function applyGstGating() {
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
