import { navigate } from './navigation.js';
import { state } from './state.js';

const closableOverlays = '.modal-backdrop,.print-preview-overlay,.whatsapp-preview-overlay';
const closeControls = ".icon-button,#close-print,[aria-label='Close'],[aria-label='Back to invoice']";

// Escape closes the newest overlay, else the open navigation, else goes back one page.
export function handleEscapeKey(event) {
  if (event.key !== 'Escape') return;
  event.preventDefault();

  const overlays = document.querySelectorAll(closableOverlays);
  const overlay = overlays[overlays.length - 1];
  if (overlay) {
    const backToJob = overlay.querySelector('#edit-job-form') && overlay.querySelector('#back-to-job');
    const control = backToJob || overlay.querySelector(closeControls);
    if (control) control.click();
    else overlay.remove();
    return;
  }

  const shell = state.appRoot?.querySelector('.app-shell');
  if (shell?.classList.contains('nav-open')) {
    shell.classList.remove('nav-open');
    const toggle = shell.querySelector('#navigation-toggle');
    toggle?.setAttribute('aria-expanded', 'false');
    toggle?.setAttribute('aria-label', 'Open navigation');
    toggle?.focus();
    return;
  }

  if (state.currentPage === 'dashboard') {
    state.pageHistory.length = 0;
    return;
  }
  navigate(state.pageHistory.pop() ?? 'dashboard', false);
}

export function installEscapeKey() {
  document.addEventListener('keydown', handleEscapeKey);
}
