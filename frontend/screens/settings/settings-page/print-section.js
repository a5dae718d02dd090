// The Print sub-page's section: the print style of the built-in forms (stored by "Save settings") and the
// template panel, whose imports and restores are stored at once, each under its own key.

import { api } from '../../../bridge/api.js';
import { defaultInvoicePaper, papers } from '../../../domain/invoice-papers.js';
import { layoutName, parseLayout, previewLayout } from '../../../print/index.js';
import { confirmAction } from '../../../ui/dialogs.js';
import { html, setMarkup } from '../../../ui/markup.js';
import { showNotice } from '../../../ui/notices.js';
import { templateKey, templateStatus, templateTargets } from './settings-rules.js';

const invoiceForms = [
  ['a4', 'A4 Portrait'],
  ['a5-portrait', 'A5 Portrait'],
  ['a5-landscape', 'A5 Landscape'],
  ['thermal-80', '80 mm Thermal'],
  ['thermal-58', '58 mm Thermal'],
];
const fonts = [
  ['Arial', 'Arial'],
  ['Georgia', 'Georgia'],
  ['Tahoma', 'Tahoma'],
];
const alignments = [
  ['left', 'Left'],
  ['center', 'Centre'],
  ['right', 'Right'],
];
const logoSizes = [
  ['small', 'Small'],
  ['medium', 'Medium'],
  ['large', 'Large'],
];

function optionsOf(options, chosen) {
  return options.map(
    ([value, text]) => html`<option value="${value}"${value === chosen ? html` selected` : ''}>${text}</option>`,
  );
}

function select(label, key, options, chosen) {
  return html`<label>${label}<select name="${key}">${optionsOf(options, chosen)}</select></label>`;
}

// The sheet invoices open on when the form is chosen (or none is, or an unknown one): the invoice dialog's
// own rule.
const invoiceSheetOf = (form) => papers[defaultInvoicePaper({ default_invoice_layout: form })];

// The form shown as chosen: the stored one, or, unset or unknown, the sheet invoices then open on.
function shownInvoiceForm(stored) {
  return invoiceForms.some(([value]) => value === stored) ? stored : invoiceSheetOf(stored).setting;
}

// Beside a form without an invoice sheet of its own, the sheet invoices use instead; else nothing.
function invoiceFormNote(form) {
  const sheet = invoiceSheetOf(form);
  if (sheet.setting === form) return '';
  const label = invoiceForms.find(([value]) => value === form)?.[1] ?? form;
  return `Invoices have no ${label} sheet, so they open on ${sheet.label}.`;
}

function invoiceFormField(stored) {
  const chosen = shownInvoiceForm(stored);
  return html`<div class="invoice-form-field"><label>Default invoice print form<select name="default_invoice_layout">${optionsOf(invoiceForms, chosen)}</select></label>
    <p class="helper" id="invoice-form-note"${invoiceFormNote(chosen) ? '' : html` hidden`}>${invoiceFormNote(chosen)}</p></div>`;
}

// A colour picker holds only "#" and six hexadecimal digits; anything else shows the default.
const pickerColour = (value) => (/^#[0-9a-fA-F]{6}$/.test(value ?? '') ? value.toLowerCase() : '#4d79d5');

export function printSectionMarkup(settings) {
  const targets = templateTargets.map(([value, label]) => html`<option value="${value}">${label}</option>`);
  return html`<section class="print-design-settings" id="print-design-settings">
    <div class="section-heading"><h3>Print Design</h3><p>Choose how job cards and invoices will look.</p></div>
    <div class="form-grid print-design-grid">
      ${invoiceFormField(settings.default_invoice_layout)}
      <label>Accent colour<input type="color" name="print_accent" value="${pickerColour(settings.print_accent)}"></label>
      ${select('Print font', 'print_font', fonts, settings.print_font || 'Arial')}
      ${select('Header alignment', 'print_header_align', alignments, settings.print_header_align || 'left')}
      ${select('Logo size', 'print_logo_size', logoSizes, settings.print_logo_size || 'medium')}
    </div>
    <div class="template-panel">
      <h4>Customer Print Templates</h4>
      <p class="helper">Import a .orvo-layout.json layout file to print with your own design. The chosen template replaces only the print form it is assigned to.</p>
      <label>Apply template to<select id="template-target">${targets}</select></label>
      <input type="file" id="template-file" accept=".json,.orvo-layout.json,application/json" hidden>
      <div class="template-actions">
        <button type="button" class="button secondary" id="import-template">Import Template</button>
        <button type="button" class="button secondary" id="preview-template">Preview Active</button>
        <button type="button" class="button secondary" id="restore-template">Restore Default</button>
      </div>
      <p class="template-status" id="template-status" aria-live="polite"></p>
    </div>
  </section>`;
}

// Errors of commands are their texts; an error object shows as "Error: " and its message.
const failureText = (error) => String(error);

function showPreview(markup) {
  const overlay = document.createElement('div');
  overlay.className = 'template-preview-overlay';
  setMarkup(
    overlay,
    html`<section class="template-preview-window" role="dialog" aria-label="Custom Template Preview">
      <div class="modal-header"><h2>Custom Template Preview</h2><button type="button" class="icon-button" aria-label="Close">×</button></div>
      <div class="modal-body template-preview-body">${markup}</div>
    </section>`,
  );
  overlay.querySelector('.icon-button').addEventListener('click', () => overlay.remove());
  document.body.append(overlay);
}

// Binds the template panel to the page's settings map, which its imports and restores keep up to date.
export function attachPrintSection(section, settings) {
  const target = section.querySelector('#template-target');
  const fileInput = section.querySelector('#template-file');
  const status = section.querySelector('#template-status');
  const key = () => templateKey(target.value);
  const refreshStatus = () => (status.textContent = templateStatus(settings[key()]));
  refreshStatus();
  target.addEventListener('change', refreshStatus);
  const invoiceForm = section.querySelector('[name=default_invoice_layout]');
  const note = section.querySelector('#invoice-form-note');
  invoiceForm.addEventListener('change', () => {
    note.textContent = invoiceFormNote(invoiceForm.value);
    note.hidden = note.textContent === '';
  });

  section.querySelector('#import-template').addEventListener('click', () => fileInput.click());
  fileInput.addEventListener('change', async () => {
    const file = fileInput.files?.[0];
    if (!file) return;
    const storedKey = key();
    try {
      const text = await file.text();
      const layout = parseLayout(text);
      if (!layout) throw new Error('Invalid Orvo layout file');
      await api.saveSettings([{ key: storedKey, value: text }]);
      settings[storedKey] = text;
      refreshStatus();
      showNotice(`${layoutName(layout) ?? 'Print template'} imported and activated.`);
    } catch (error) {
      showNotice(failureText(error), 'error');
    } finally {
      fileInput.value = '';
    }
  });

  section.querySelector('#preview-template').addEventListener('click', () => {
    const preview = previewLayout(settings[key()] ?? '');
    if (!preview) showNotice('No custom template is active for this print form.', 'error');
    else showPreview(preview);
  });

  section.querySelector('#restore-template').addEventListener('click', async () => {
    const storedKey = key();
    if (!settings[storedKey]) {
      showNotice('This print form is already using the default template.');
      return;
    }
    if (!(await confirmAction('Restore the standard built-in print form for this selection?'))) return;
    try {
      await api.saveSettings([{ key: storedKey, value: '' }]);
      settings[storedKey] = '';
      refreshStatus();
      showNotice('Standard print form restored.');
    } catch (error) {
      showNotice(failureText(error), 'error');
    }
  });
}
