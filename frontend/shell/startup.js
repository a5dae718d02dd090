import { api } from './api.js';
import { navigate } from './navigation.js';
import { settingsMap, state } from './state.js';
import { escapeHtml } from './utils.js';
import { showLogin, showRegistration } from '../screens/account/index.js';

// Which screen a page load opens: 'registration', 'login' or 'dashboard'.
export function firstScreen(registered, appSettings) {
  if (!registered) return 'registration';
  return appSettings.login_password_enabled === 'true' ? 'login' : 'dashboard';
}

export async function startUp() {
  try {
    const [registered, settings] = await Promise.all([api.isRegistered(), api.settings()]);
    state.appSettings = settingsMap(settings);
    const screen = firstScreen(registered, state.appSettings);
    if (screen === 'registration') showRegistration();
    else if (screen === 'login') showLogin();
    else navigate('dashboard');
  } catch (error) {
    state.appRoot.innerHTML = `<div class="error-box">${escapeHtml(String(error))}</div>`;
  }
}
