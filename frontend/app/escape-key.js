import { hasUnsavedTyping, installTypingWatch, leaveWhenAgreed } from '../ui/unsaved-input.js';
import { navigate } from './navigation.js';
import { frameOverlay } from './panels.js';
import { closeControls, escapeHandlers, overlayDeclarations } from './registry.js';
import { pageShowing } from './stale-replies.js';
import { state } from './state.js';
import { closeSuggestionList, installSuggestionWatch } from './suggestion-lists.js';

// The controls of the frame's own dialogs that Escape clicks; screens declare those of their overlays.
const frameCloseControls = ['.icon-button', "[aria-label='Close']"];
const closeControlSelector = () => [...frameCloseControls, ...closeControls()].join(',');

// The question itself is never asked about: what is typed into it is an answer, not work.
const question = '.workspace-question';

const closableOverlays = () =>
  [
    frameOverlay,
    ...overlayDeclarations()
      .filter((overlay) => overlay.escape !== false)
      .map((overlay) => overlay.selector),
  ].join(',');

const askAbout = (overlay) => !overlay.querySelector(question);

function closeOverlay(overlay) {
  if (escapeHandlers().some((handler) => handler(overlay) === true)) return;
  const control = overlay.querySelector(closeControlSelector());
  if (control) control.click();
  else overlay.remove();
}

function closeNavigation(shell) {
  shell.classList.remove('nav-open');
  const toggle = shell.querySelector('#navigation-toggle');
  toggle?.setAttribute('aria-expanded', 'false');
  toggle?.setAttribute('aria-label', 'Open navigation');
  toggle?.focus();
}

function goBack() {
  if (state.currentPage === 'dashboard') {
    state.pageHistory.length = 0;
    return;
  }
  navigate(state.pageHistory.pop() ?? 'dashboard', false);
}

// Escape closes the suggestion list of the field being typed in, else the newest overlay (a screen may handle
// it first, as the job dialog going back from its edit form), else the open navigation, else goes back one
// page. A dialog or a page holding unsaved typing is left only when the owner agrees; meanwhile a second
// Escape answers the question with Cancel.
function handleEscapeKey(event) {
  if (event.key !== 'Escape') return;
  event.preventDefault();
  if (closeSuggestionList()) return;

  const overlays = document.querySelectorAll(closableOverlays());
  const overlay = overlays[overlays.length - 1];
  if (overlay) {
    if (!askAbout(overlay)) closeOverlay(overlay);
    else leaveWhenAgreed(overlay, undefined, () => overlay.isConnected && closeOverlay(overlay));
    return;
  }

  const shell = state.appRoot?.querySelector('.app-shell');
  if (shell?.classList.contains('nav-open')) {
    closeNavigation(shell);
    return;
  }

  const showing = pageShowing();
  leaveWhenAgreed(document.getElementById('view'), '.workspace-native-panel', () => showing.current() && goBack());
}

// The owner's own click on a dialog's close control (×, Back to job) asks first when the dialog holds
// unsaved typing; the click goes ahead once the owner agrees. Escape and the page's scripts click these
// controls themselves, after deciding.
function guardCloseClick(event) {
  if (!event.isTrusted || !(event.target instanceof Element)) return;
  const control = event.target.closest(closeControlSelector());
  const overlay = control?.closest(closableOverlays());
  if (!overlay || !askAbout(overlay) || !hasUnsavedTyping(overlay)) return;
  event.preventDefault();
  event.stopImmediatePropagation();
  leaveWhenAgreed(overlay, undefined, () => control.isConnected && control.click());
}

export function installEscapeKey() {
  installTypingWatch();
  installSuggestionWatch();
  document.addEventListener('keydown', handleEscapeKey);
  document.addEventListener('click', guardCloseClick, true);
}
