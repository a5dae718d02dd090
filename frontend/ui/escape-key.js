import { navigate } from '../app/navigation.js';
import { closeControls, escapeHandlers, overlayDeclarations } from '../app/registry.js';
import { state } from '../app/state.js';
import { frameOverlay } from './panels.js';

// The controls of the frame's own dialogs that Escape clicks; screens declare those of their overlays.
const frameCloseControls = ['.icon-button', "[aria-label='Close']"];

const closableOverlays = () =>
  [
    frameOverlay,
    ...overlayDeclarations()
      .filter((overlay) => overlay.escape !== false)
      .map((overlay) => overlay.selector),
  ].join(',');

// Escape closes the newest overlay (a screen may handle it first, as the job dialog going back from its
// edit form), else the open navigation, else goes back one page.
export function handleEscapeKey(event) {
  if (event.key !== 'Escape') return;
  event.preventDefault();

  const overlays = document.querySelectorAll(closableOverlays());
  const overlay = overlays[overlays.length - 1];
  if (overlay) {
    if (escapeHandlers().some((handler) => handler(overlay) === true)) return;
    const control = overlay.querySelector([...frameCloseControls, ...closeControls()].join(','));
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
