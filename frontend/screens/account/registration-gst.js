// The GST choice of the registration form. The GSTIN and state fields are enabled only while the box is
// ticked; disabled fields give no form data, so `api.registerOwner` leaves them out of the request.

import { gstinHint, gstinLength, gstinPattern } from '../../shell/input-rules.js';
import { escapeHtml } from '../../shell/utils.js';

const gstMarkup = `
<label class="gst-enable-choice"><input type="checkbox" id="registration-gst-enabled"> Enable GST billing for this firm</label>
<div id="registration-gst-fields" class="form-grid">
  <label>Business GSTIN*<input name="gstin" maxlength="${gstinLength}" pattern="${escapeHtml(gstinPattern)}"
    title="${escapeHtml(gstinHint)}" autocomplete="off" disabled></label>
  <label>Registered State*<input name="businessState" disabled></label>
</div>`;

export function addRegistrationGstFields(form) {
  form.querySelector('.registration-section .full').insertAdjacentHTML('afterend', gstMarkup);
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
