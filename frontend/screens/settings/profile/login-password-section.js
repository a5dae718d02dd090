// The App Login Password section. The check box is the setting; the two password inputs have no name, so
// they never become settings: the settings page's save reads them and stores the password on its own.

import { html, setMarkup } from '../../../ui/markup.js';

const passwordInput = (label, id) =>
  html`<label>${label}<input type="password" id="${id}" minlength="6" autocomplete="new-password"></label>`;

export function loginPasswordSection(settings) {
  const section = document.createElement('section');
  section.className = 'login-security-settings';
  const ticked = settings.login_password_enabled === 'true' ? html` checked` : '';
  setMarkup(
    section,
    html`<h3>App Login Password</h3>
      <p class="section-line">Optional. Enable this only when a password should be required to open Orvo.</p>
      <label class="check-setting"><input type="checkbox" id="login-password-enabled" name="login_password_enabled" value="true"${ticked}> Require password when opening the app</label>
      <div class="login-password-fields" id="login-password-fields">
        ${passwordInput('New password', 'new-login-password')}${passwordInput('Confirm password', 'confirm-login-password')}
      </div>`,
  );
  const box = section.querySelector('#login-password-enabled');
  const fields = section.querySelector('#login-password-fields');
  const showFields = () => (fields.hidden = !box.checked);
  box.addEventListener('change', showFields);
  showFields();
  return section;
}
