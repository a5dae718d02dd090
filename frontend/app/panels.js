import { overlayDeclarations } from './registry.js';

// Overlays that screens append to the body (dialogs, print previews) become panels inside the view, so the
// navigation and the header stay usable. A newer panel covers the page and the older panels; removing a
// panel's element shows what it covered again. The frame's own dialogs are `.modal-backdrop`s; screens
// declare the other overlays they open.

export const frameOverlay = '.modal-backdrop';

const workspacePanelSelector = () =>
  [frameOverlay, ...overlayDeclarations().map((overlay) => overlay.selector)].join(',');

// {panel, covered}, in the order of adoption.
const workspacePanels = [];

function adoptWorkspacePanels() {
  const view = document.getElementById('view');
  const selector = workspacePanelSelector();
  // Panels gone first: a dialog closed and another opened in one go (a dialog reopening itself) must cover
  // what the closed one covered.
  for (let index = workspacePanels.length - 1; index >= 0; index -= 1) {
    const { panel, covered } = workspacePanels[index];
    if (panel.isConnected) continue;
    for (const child of covered) child.removeAttribute('data-workspace-covered');
    workspacePanels.splice(index, 1);
  }
  for (const overlay of [...document.body.children]) {
    if (!view || !overlay.matches(selector) || overlay.classList.contains('workspace-native-panel')) continue;
    const covered = [...view.children].filter((child) => !child.hasAttribute('data-workspace-covered'));
    for (const child of covered) child.setAttribute('data-workspace-covered', '');
    overlay.classList.add('workspace-native-panel');
    overlay.setAttribute('role', 'region');
    overlay.removeAttribute('aria-modal');
    for (const dialog of overlay.querySelectorAll('[role="dialog"]')) dialog.setAttribute('role', 'region');
    view.append(overlay);
    workspacePanels.push({ panel: overlay, covered });
  }
}

export function installWorkspacePanels() {
  new MutationObserver(adoptWorkspacePanels).observe(document.body, { childList: true, subtree: true });
}
