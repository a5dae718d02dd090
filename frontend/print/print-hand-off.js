// The print rules print only overlays that are children of the body, so the panel on show leaves the view
// while the browser prints and returns to its place afterwards. Before a print starts, the page tells the
// desktop shell the paper its print rules ask for (event "orvo-print-paper", its detail the paper as JSON),
// which the window's print operation opens with; in a browser nobody listens.

import { documentPageRules, printPaper } from './print-paper.js';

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

function announcePaper() {
  const paper = printPaper(documentPageRules(document));
  document.dispatchEvent(new CustomEvent('orvo-print-paper', { detail: JSON.stringify(paper) }));
}

// WebKitGTK asks the shell for the print operation before it tells the page "beforeprint", so the panel is
// handed over, and the paper read, as the print is asked for.
export function installPrintHandOff() {
  const print = window.print.bind(window);
  window.print = () => {
    handOver();
    announcePaper();
    print();
  };
  window.addEventListener('beforeprint', handOver);
  window.addEventListener('afterprint', takeBack);
}
