// The print rules print only overlays that are children of the body, so the panel on show leaves the view
// while the browser prints and returns to its place afterwards.

let placeholder = null;
let printedPanel = null;

function handOver() {
  // A print that never reported its end gives its panel back before the next one starts.
  takeBack();
  const panels = document.querySelectorAll('.workspace-native-panel:not([data-workspace-covered])');
  const panel = panels[panels.length - 1];
  if (!panel) return;
  placeholder = document.createComment('print-return');
  panel.before(placeholder);
  document.body.append(panel);
  printedPanel = panel;
}

function takeBack() {
  if (placeholder?.isConnected && printedPanel) placeholder.replaceWith(printedPanel);
  placeholder = null;
  printedPanel = null;
}

export function installPrintHandOff() {
  window.addEventListener('beforeprint', handOver);
  window.addEventListener('afterprint', takeBack);
}
