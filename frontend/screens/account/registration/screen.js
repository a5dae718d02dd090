import '../account.css';
import { navigate } from '../../../app/navigation.js';
import { settingsMap, state } from '../../../app/state.js';
import { api } from '../../../bridge/api.js';
import { showFormMessage } from '../../../ui/form-message.js';
import { html, setMarkup } from '../../../ui/markup.js';
import { lockSubmit } from '../../../ui/submit-lock.js';
import { addRegistrationGstFields, registrationGstFields } from './registration-gst.js';
import { attachLogoPicker } from './registration-logo.js';
import { appIconAddress, previewTexts, registrationRequest } from './registration-form.js';

const registrationMarkup = html`
<main class="registration-page">
  <section class="registration-card">
    <header class="registration-brand">
      <img class="registration-app-icon" src="${appIconAddress}" alt="Orvo Calvero">
      <p class="eyebrow">BUSINESS REGISTRATION</p>
      <h1>Create Your Business Account</h1>
    </header>
    <form id="registration-form">
      <div class="registration-scroll">
        <div id="registration-message"></div>
        <section class="registration-section">
          <h2>Business details</h2>
          <div class="form-grid">
            <label>Business Owner Name*<input name="ownerName" autocomplete="name" required></label>
            <label>Name of Firm*<input name="firmName" autocomplete="organization" required></label>
            <label>Business Tagline (optional)<input name="tagline" placeholder="Shown on printouts only when entered"></label>
            <label>Phone Number*<input name="phone" inputmode="tel" autocomplete="tel" required></label>
            <label>Email Address<input name="email" type="email" autocomplete="email"></label>
          </div>
          <label class="full">Business Address*<textarea name="address" rows="2" required></textarea></label>
        </section>
        <section class="registration-section logo-section">
          <h2>Business logo</h2>
          <label class="logo-upload">
            <span class="logo-upload-button">Choose logo</span>
            <input id="business-logo" type="file" accept="image/png,image/jpeg,image/webp">
            <small>PNG, JPG, or WebP · maximum 1 MB</small>
          </label>
          <div id="logo-preview" class="logo-print-preview">
            <p>PRINT HEADER PREVIEW</p>
            <div class="preview-header">
              <div class="preview-logo-placeholder">LOGO</div>
              <div class="preview-text">
                <strong id="preview-firm">Name of Firm</strong>
                <span id="preview-tagline"></span>
                <span id="preview-address">Business address</span>
                <span id="preview-phone">Phone number</span>
              </div>
            </div>
          </div>
        </section>
      </div>
      <footer class="registration-actions">
        <span>Fields marked * are required.</span>
        <button type="submit" class="button registration-submit">Create Business Account</button>
      </footer>
    </form>
  </section>
</main>`;

const textFields = ['ownerName', 'firmName', 'tagline', 'address', 'phone', 'email'];
const previewFields = ['firmName', 'tagline', 'address', 'phone'];

const formValues = (form) => Object.fromEntries(textFields.map((name) => [name, form.elements.namedItem(name).value]));

// The one-time owner and business registration of a new installation. It leaves only for the dashboard.
export function showRegistration() {
  setMarkup(state.appRoot, registrationMarkup);
  const form = document.getElementById('registration-form');
  const messageArea = document.getElementById('registration-message');
  // The area sits at the top of the scrolling form and the button in the fixed footer: a message is brought
  // into view, or a refusal would look like nothing happened.
  const tell = (text) => {
    showFormMessage(messageArea, text);
    messageArea.scrollIntoView({ block: 'nearest' });
  };
  addRegistrationGstFields(form);
  const logo = attachLogoPicker(form, tell);

  form.addEventListener('input', (event) => {
    if (!previewFields.includes(event.target.name)) return;
    for (const [id, text] of Object.entries(previewTexts(formValues(form))))
      document.getElementById(id).textContent = text;
  });

  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    const unlock = lockSubmit(form);
    if (!unlock) return;
    try {
      await api.registerOwner(registrationRequest(formValues(form), logo.chosen()), registrationGstFields());
      state.appSettings = settingsMap(await api.settings());
      navigate('dashboard');
    } catch (error) {
      tell(String(error));
    } finally {
      unlock();
    }
  });
}
