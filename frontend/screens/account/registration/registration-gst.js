// The GST choice of the registration form. The GSTIN and state fields are enabled only while the box is
// ticked; a disabled field is left out of the request, as the form would leave it out of its data.

import { gstinHint, gstinLength, gstinPattern } from '../../../domain/gstin-and-hsn.js';
import { html, insertMarkup } from '../../../ui/markup.js';

const gstMarkup = html`
<label class="gst-enable-choice"><input type="checkbox" id="registration-gst-enabled"> Enable GST billing for this firm</label>
<div id="registration-gst-fields" class="form-grid">
  <label>Business GSTIN*<input name="gstin" maxlength="${gstinLength}" pattern="${gstinPattern}"
    title="${gstinHint}" autocomplete="off" disabled></label>
  <label>Registered State*<input name="businessState" disabled></label>
</div>`;

export function addRegistrationGstFields(form) {
  insertMarkup(form.querySelector('.registration-section .full'), 'afterend', gstMarkup);
  const choice = form.querySelector('#registration-gst-enabled');
  const fields = [form.elements.namedItem('gstin'), form.elements.namedItem('businessState')];
  choice.addEventListener('change', () => {
    for (const field of fields) {
      field.disabled = !choice.checked;
      field.required = choice.checked;
      if (!choice.checked) field.value = '';
    }
  });
}

// The GST fields of the registration request as the page holds them now: the box's state, and each field's
// text unless the field is missing or disabled.
export function registrationGstFields() {
  const choice = document.getElementById('registration-gst-enabled');
  const form = document.getElementById('registration-form');
  const text = (name) => {
    const field = form?.elements?.namedItem(name);
    return field && !field.disabled ? field.value : undefined;
  };
  return {
    gstEnabled: choice?.type === 'checkbox' && choice.checked === true,
    gstin: text('gstin'),
    businessState: text('businessState'),
  };
}
