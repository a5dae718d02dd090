import './settings.css';
import { renderShell, showBusinessName } from '../../../app/frame.js';
import { openWith } from '../../../app/openers.js';
import { registerScreen } from '../../../app/registry.js';
import { latestOnly, pageShowing } from '../../../app/stale-replies.js';
import { settingsMap, state } from '../../../app/state.js';
import { api } from '../../../bridge/api.js';
import { html } from '../../../ui/markup.js';
import { showNotice } from '../../../ui/notices.js';
import { lockSubmit } from '../../../ui/submit-lock.js';
import { typingSaved } from '../../../ui/unsaved-input.js';
import { attachBankSection, bankSectionMarkup, qrPlacements } from './bank-section.js';
import { attachPrintSection, printSectionMarkup } from './print-section.js';
import { profileSections } from './sections.js';
import { passwordDecision, subPages } from './settings-rules.js';

// One settings page with four sub-pages, each its own page id, all drawn by showSettings: it loads the
// settings, draws one form with the sections of the sub-page on show, and saves them with one button. The
// Business Profile sections come from their own screen (sections.js), the backup panel from the data-safety
// screen's opener.

// Every load of the page takes a ticket; a reply that comes back after a newer load started is dropped.
const settingsLoads = latestOnly();

const failureText = (error) => String(error);

// A label around a text input named by the setting key, holding the stored value or the text given for it.
const fieldMaker =
  (settings) =>
  (label, key, type = 'text', value = settings[key] ?? '') =>
    html`<label>${label}<input name="${key}" type="${type}" value="${value}"></label>`;

async function showSettings() {
  const pageId = state.currentPage;
  const showing = pageShowing();
  const ticket = settingsLoads.next();
  renderShell(html`<div class="loading">Loading settings…</div>`);
  let records;
  try {
    records = await api.settings();
  } catch (error) {
    if (ticket.current() && showing.current()) renderShell(html`<div class="error-box">${failureText(error)}</div>`);
    return;
  }
  if (!ticket.current() || !showing.current()) return;
  drawSettings(pageId, settingsMap(records));
}

function formMarkup(pageId, settings, field) {
  const { title, line } = subPages[pageId];
  const heading = html`<div class="panel-heading"><div><h2>${title}</h2><p>${line}</p></div></div>`;
  const bank = pageId === 'settings-bank' ? bankSectionMarkup(settings, field) : '';
  const grid = ['settings', 'settings-bank'].includes(pageId)
    ? html`<div class="form-grid settings-grid">${bank}</div>`
    : '';
  const print = pageId === 'settings-print' ? printSectionMarkup(settings) : '';
  const side = ['settings-print', 'settings-backup'].includes(pageId)
    ? html`<div class="settings-side">${print}</div>`
    : '';
  const actions =
    pageId === 'settings-backup'
      ? ''
      : html`<div class="actions"><button type="submit" class="button">Save settings</button></div>`;
  return html`<form id="settings-form" class="panel settings-subpage" data-section="${pageId}">${heading}${grid}${side}${actions}</form>`;
}

function drawSettings(pageId, settings) {
  // The page's own state while it is on show: the map, and the logo and QR values until they are saved.
  const page = { pageId, settings, logo: settings.business_logo ?? '', qr: settings.payment_qr_code ?? '' };
  const field = fieldMaker(settings);
  renderShell(formMarkup(pageId, settings, field));
  const form = document.getElementById('settings-form');
  const grid = form.querySelector('.settings-grid');

  if (pageId === 'settings' || pageId === 'settings-print') {
    // On the Print sub-page only the logo editor of the profile sections shows; their fields go nowhere.
    const host = { settings, pageId, form, grid: grid ?? document.createElement('div'), field };
    host.logo = { value: () => page.logo, change: (value) => (page.logo = value) };
    const { logoEditor, loginSection } = profileSections(host);
    const logoPlace = pageId === 'settings' ? grid : form.querySelector('#print-design-settings');
    if (logoEditor) logoPlace.append(logoEditor);
    if (loginSection && pageId === 'settings') grid.after(loginSection);
  }
  if (pageId === 'settings-bank')
    attachBankSection(grid, { value: () => page.qr, change: (value) => (page.qr = value) });
  if (pageId === 'settings-print') attachPrintSection(form.querySelector('#print-design-settings'), settings);
  if (pageId === 'settings-backup')
    openWith('backup-panel', { settings, pageId })
      .then((panel) => form.querySelector('.settings-side').append(panel))
      .catch((error) => showNotice(String(error), 'error'));

  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    const unlock = lockSubmit(form);
    if (!unlock) return;
    try {
      await saveSettingsForm(form, page);
    } finally {
      unlock();
    }
  });
}

// The form's named inputs on the page that are not disabled, trimmed; file inputs and buttons give nothing,
// a check box only when it is ticked.
function formSettings(form) {
  const pairs = [];
  for (const input of form.elements) {
    if (!input.name || input.disabled || ['file', 'button', 'submit', 'reset'].includes(input.type)) continue;
    if (['checkbox', 'radio'].includes(input.type) && !input.checked) continue;
    pairs.push({ key: input.name, value: input.value.trim() });
  }
  return pairs;
}

async function saveSettingsForm(form, page) {
  const loginBox = page.pageId === 'settings' ? form.querySelector('input[name="login_password_enabled"]') : null;
  const wasWanted = page.settings.login_password_enabled === 'true';
  // Without the profile's check box on the page the stored choice stands.
  const wanted = loginBox ? loginBox.checked : wasWanted;
  const passwordInputs = ['#new-login-password', '#confirm-login-password'].map((id) => form.querySelector(id));
  const [password, confirmation] = passwordInputs.map((input) => input?.value ?? '');
  const decision = passwordDecision({ wanted, wasWanted, password, confirmation });
  if (decision.error) {
    showNotice(decision.error, 'error');
    return;
  }

  const pairs = formSettings(form);
  if (loginBox && !loginBox.checked) pairs.push({ key: 'login_password_enabled', value: 'false' });
  pairs.push({ key: 'business_logo', value: page.logo }, { key: 'payment_qr_code', value: page.qr });
  if (page.pageId === 'settings-bank') pairs.push(...qrPlacements(form));

  try {
    if (decision.setPassword) await api.setLoginPassword(password);
    await api.saveSettings(pairs);
    state.appSettings = settingsMap(await api.settings());
    page.settings.login_password_enabled = state.appSettings.login_password_enabled ?? '';
    for (const input of passwordInputs) if (input) input.value = '';
    showBusinessName();
    // The form keeps what was saved: Escape leaves it without asking.
    typingSaved(form);
    showNotice('Settings saved.');
  } catch (error) {
    showNotice(failureText(error), 'error');
  }
}

const settingsPage = (id, title, label, order, extra = {}) => ({
  id,
  title,
  show: showSettings,
  tab: { group: 'Settings', label, order },
  ...extra,
});

registerScreen({
  pages: [
    settingsPage('settings', 'Business profile', 'Profile', 90, {
      dock: { icon: 'settings', label: 'Settings', order: 90 },
    }),
    settingsPage('settings-print', 'Print setup', 'Print', 91),
    settingsPage('settings-backup', 'Backup & restore', 'Backup', 92),
    settingsPage('settings-bank', 'Bank details', 'Bank', 93),
  ],
  // The custom template preview stays open under Escape.
  overlays: [{ selector: '.template-preview-overlay', escape: false }],
});
