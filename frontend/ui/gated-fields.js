// How a tax input looks and behaves while the business's GST mode rules it out: the fields themselves,
// whichever module decides which forms are gated and when.

import { gstModeDocumentType } from '../domain/document-types.js';

export const fieldsNamed = (form, name) => [...(form?.elements ?? [])].filter((field) => field.name === name);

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
export function fixDocumentType(form, name, gst) {
  if (!form || form.dataset.fixedDocument !== undefined) return;
  for (const select of fieldsNamed(form, name)) {
    select.value = gstModeDocumentType(gst);
    select.style.pointerEvents = 'none';
    select.tabIndex = -1;
    select.setAttribute('aria-readonly', 'true');
    keepFocusAway(select);
  }
}

const focusKeptAway = new WeakSet();

// Out of the tab order and the pointer's reach, a select still takes the focus from a click on its label,
// and a focused select changes with the arrow keys and its first letters: the focus is given back at once,
// so no key reaches it.
function keepFocusAway(select) {
  if (focusKeptAway.has(select)) return;
  focusKeptAway.add(select);
  select.addEventListener('focus', () => select.blur());
}
