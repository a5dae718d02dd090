// Stands in for the Business Profile sections, which their own screen provides: a few profile fields, the
// GSTIN disabled when the business bills without GST (as the billing type leaves it), the login password
// section and a logo editor that changes the page's logo value.
import { provideProfileSections } from '../../../frontend/screens/settings/settings/sections.js';
import { html, insertMarkup, setMarkup } from '../../../frontend/ui/markup.js';

function section(className, markup) {
  const element = document.createElement('section');
  element.className = className;
  setMarkup(element, markup);
  return element;
}

provideProfileSections((host) => {
  insertMarkup(
    host.grid,
    'beforeend',
    html`${host.field('Business name*', 'business_name')}${host.field('Business GSTIN', 'business_gstin')}${host.field('Business email', 'business_email', 'email')}`,
  );
  host.grid.querySelector('[name=business_gstin]').disabled = host.settings.gst_enabled === 'false';
  const ticked = host.settings.login_password_enabled === 'true' ? html` checked` : '';
  const loginSection = section(
    'login-security-settings',
    html`<label class="check-setting"><input type="checkbox" id="login-password-enabled" name="login_password_enabled" value="true"${ticked}> Require password when opening the app</label>
      <label>New password<input type="password" id="new-login-password"></label>
      <label>Confirm password<input type="password" id="confirm-login-password"></label>`,
  );
  const logoEditor = section(
    'business-logo-settings',
    html`<h3>Business Logo</h3><button type="button" id="fixture-logo">Use the test logo</button>`,
  );
  logoEditor
    .querySelector('#fixture-logo')
    .addEventListener('click', () => host.logo.change('data:image/png;base64,AA=='));
  return { logoEditor, loginSection };
});
