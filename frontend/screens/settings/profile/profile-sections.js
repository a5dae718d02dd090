// The Business Profile fields in the settings form's grid: the shop's details, the billing type with the
// default rate, the numbering and the terms. Every field is an input named by its setting key, so the
// settings page's save stores it; a field the billing type disables keeps its stored value.

import { html, insertMarkup } from '../../../ui/markup.js';
import { setFieldsEnabled } from '../../../ui/gated-fields.js';
import {
  billsWithGst,
  gstOnlyKeys,
  gstRates,
  identityFields,
  mirroredTermsKey,
  numberingFields,
  rateChoice,
  termsFields,
} from './profile-fields.js';

const selected = (on) => (on ? html` selected` : '');

function rateSelect(settings) {
  const chosen = rateChoice(settings.default_sales_gst_rate);
  const options = gstRates.map((rate) => html`<option value="${rate}"${selected(rate === chosen)}>${rate}%</option>`);
  return html`<label>Default sales GST rate<select name="default_sales_gst_rate">${options}</select></label>`;
}

function billingSelect(settings) {
  const gst = billsWithGst(settings);
  return html`<label class="gst-enable-choice">Billing type<select id="settings-gst-enabled" name="gst_enabled">
    <option value="true"${selected(gst)}>GST</option><option value="false"${selected(!gst)}>Non GST</option>
  </select></label>`;
}

function termsArea({ label, key, placeholder, text }) {
  return html`<label class="disclaimer-setting">${label}<textarea name="${key}" rows="4" placeholder="${placeholder}">${text}</textarea></label>`;
}

// Inputs of the field maker, with the attributes of the table set on them.
function inputFields(host, fields) {
  const markup = fields.map(({ label, key, type, shown }) =>
    host.field(label, key, type, shown?.(host.settings[key] ?? '')),
  );
  return { markup, props: fields.filter((entry) => entry.props) };
}

// Enables the GST-only inputs under "GST" and disables them under "Non GST".
function applyBillingType(form) {
  const gst = form.querySelector('#settings-gst-enabled').value === 'true';
  const fields = gstOnlyKeys.map((key) => form.elements.namedItem(key)).filter(Boolean);
  setFieldsEnabled(fields, gst);
}

export function addProfileFields(host) {
  const { grid, form, settings } = host;
  const identity = inputFields(host, identityFields);
  const numbering = inputFields(host, numberingFields);
  const mirror = mirroredTermsKey(settings);
  const terms = termsFields(settings);
  const invoiceTerms = terms.find((entry) => entry.key === 'invoice_terms').text;
  const mirrorInput = mirror ? html`<input type="hidden" name="${mirror}" value="${invoiceTerms}">` : '';
  insertMarkup(
    grid,
    'beforeend',
    html`${identity.markup}${rateSelect(settings)}${billingSelect(settings)}${numbering.markup}${terms.map(termsArea)}${mirrorInput}`,
  );
  for (const { key, props } of [...identity.props, ...numbering.props])
    Object.assign(grid.querySelector(`[name="${key}"]`), props);

  if (mirror) {
    const area = grid.querySelector('[name="invoice_terms"]');
    const mirrored = grid.querySelector(`[name="${mirror}"]`);
    area.addEventListener('input', () => (mirrored.value = area.value));
  }

  const apply = () => applyBillingType(form);
  grid.querySelector('#settings-gst-enabled').addEventListener('change', apply);
  apply();
}
