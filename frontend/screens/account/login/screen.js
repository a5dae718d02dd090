import '../account.css';
import { navigate } from '../../../app/navigation.js';
import { state } from '../../../app/state.js';
import { api } from '../../../bridge/api.js';
import { showFormMessage } from '../../../ui/form-message.js';
import { html, setMarkup } from '../../../ui/markup.js';
import { lockSubmit } from '../../../ui/submit-lock.js';

const loginMarkup = html`
<main class="registration-page">
  <section class="registration-card login-card">
    <header class="registration-brand">
      <span class="brand-mark" aria-hidden="true">O</span>
      <p class="eyebrow">SECURE ACCESS</p>
      <h1>Open Orvo Calvero</h1>
    </header>
    <form id="login-form">
      <div class="registration-scroll">
        <div id="login-message"></div>
        <section class="registration-section">
          <label>Password<input name="password" type="password" autocomplete="current-password" minlength="6" required autofocus></label>
        </section>
      </div>
      <footer class="registration-actions">
        <span>Enter the password created in Settings.</span>
        <button type="submit" class="button registration-submit">Open App</button>
      </footer>
    </form>
  </section>
</main>`;

// The start-up gate of an installation whose owner switched the login password on. Nothing of it is kept:
// the next page load asks again. It leaves only for the dashboard.
export function showLogin() {
  setMarkup(state.appRoot, loginMarkup);
  const form = document.getElementById('login-form');
  const message = document.getElementById('login-message');
  const field = form.elements.namedItem('password');
  field.focus();

  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    const unlock = lockSubmit(form);
    if (!unlock) return;
    try {
      if (await api.verifyLoginPassword(field.value)) {
        navigate('dashboard');
        return;
      }
      showFormMessage(message, 'Incorrect password.');
      field.focus();
      field.select();
    } catch (error) {
      showFormMessage(message, String(error));
    } finally {
      unlock();
    }
  });
}
