// The Business Logo section: a preview of the page's logo value, a file button to choose one and a button
// to remove it. Nothing is stored until "Save settings"; the dock shows the chosen logo at once.

import { showBusinessLogo } from '../../../app/frame.js';
import { imageSource } from '../../../domain/image-source.js';
import { html, setMarkup } from '../../../ui/markup.js';
import { showNotice } from '../../../ui/notices.js';
import { withImageType } from '../settings-page/settings-rules.js';
import { logoChoice } from './profile-fields.js';

const editorMarkup = html`<h3>Business Logo</h3>
  <p class="section-line">Upload or replace the logo used in the sidebar, job cards, and invoices.</p>
  <div class="business-logo-editor">
    <div class="business-logo-preview" id="settings-logo-preview"></div>
    <div class="business-logo-actions">
      <label class="button secondary logo-file-button"><span>Add Logo</span><input type="file" id="settings-logo-file" accept="image/png,image/jpeg,image/webp"></label>
      <button type="button" class="button secondary" id="remove-business-logo">Remove Logo</button>
    </div>
    <p class="business-logo-hint">PNG, JPG, or WebP · maximum 1 MB</p>
  </div>`;

// Redraws the section and the dock's logo from the logo value.
function refreshBusinessLogo(section, logo) {
  const source = imageSource(logo);
  const preview = section.querySelector('#settings-logo-preview');
  setMarkup(preview, source ? html`<img src="${source}" alt="Current business logo">` : 'No logo saved');
  section.querySelector('.logo-file-button span').textContent = source ? 'Replace Logo' : 'Add Logo';
  section.querySelector('#remove-business-logo').disabled = !source;
  showBusinessLogo(source);
}

// `logo` is the settings page's logo value: logo.value(), logo.change(dataUrl or '').
export function businessLogoEditor(logo) {
  const section = document.createElement('section');
  section.className = 'business-logo-settings';
  setMarkup(section, editorMarkup);
  const input = section.querySelector('#settings-logo-file');
  const refresh = () => refreshBusinessLogo(section, logo.value());
  refresh();

  // Reads finish in any order; only the newest choice may become the logo.
  let latestRead = 0;
  input.addEventListener('change', () => {
    const file = input.files?.[0];
    if (!file) return;
    const read = ++latestRead;
    const choice = logoChoice(file);
    if (choice.refusal) {
      input.value = '';
      showNotice(choice.refusal, 'error');
      return;
    }
    const reader = new FileReader();
    reader.addEventListener('load', () => {
      if (read !== latestRead) return;
      logo.change(withImageType(reader.result, choice.type));
      refresh();
      showNotice('Logo selected. Click Save settings to apply it.');
    });
    reader.addEventListener('error', () => showNotice('Could not read the selected logo.', 'error'));
    reader.addEventListener('loadend', () => (input.value = ''));
    reader.readAsDataURL(file);
  });

  section.querySelector('#remove-business-logo').addEventListener('click', () => {
    logo.change('');
    refresh();
    showNotice('Logo removed. Click Save settings to apply it.');
  });
  return section;
}
