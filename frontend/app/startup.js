import { api } from '../bridge/api.js';
import { html, setMarkup } from '../ui/markup.js';
import { navigate } from './navigation.js';
import { takeReload } from './reload.js';
import { settingsMap, state } from './state.js';

// Which screen a page load opens: 'registration', 'login' or 'dashboard'.
export function firstScreen(registered, appSettings) {
  if (!registered) return 'registration';
  return appSettings.login_password_enabled === 'true' ? 'login' : 'dashboard';
}

// The two commands the first screen is chosen by, asked together.
export const askStartUp = () => Promise.all([api.isRegistered(), api.settings()]);

// The page's first steps once its script has loaded: with the replies to the two commands (`replies`, from
// askStartUp), the registration screen, the login screen or the dashboard (after the shell's reload, the page
// shown before). Any failure leaves only an error box with its text.
export async function startUp({ showRegistration, showLogin }, replies) {
  const reload = takeReload();
  try {
    const [registered, settings] = await replies;
    state.appSettings = settingsMap(settings);
    const screen = firstScreen(registered, state.appSettings);
    if (screen === 'registration') showRegistration();
    else if (screen === 'login') showLogin();
    else navigate(reload.page ?? 'dashboard');
  } catch (error) {
    setMarkup(state.appRoot, html`<div class="error-box">${String(error)}</div>`);
  }
}
