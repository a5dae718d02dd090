// The print rules print only overlays that are children of the body, so the panel on show leaves the view
// while the browser prints and returns to its place afterwards. Before a print starts, the page tells the
// desktop shell the paper its print rules ask for (event "orvo-print-paper", its detail the paper as JSON).
// The shell takes the print over by cancelling that event: it opens its print dialog once window.print()
// has returned, so the page keeps its printing state until the shell says the print is over
// ("orvo-print-over" on the document, whether printed, failed or cancelled; a failure's reason as its
// detail, which the owner is shown) and only then ends it with "afterprint". WebKit's own "afterprint",
// which comes as window.print() returns, is held back meanwhile. In a browser nobody listens, and the
// browser's own events begin and end the print. The whole exchange: src/shell/README.md, "The paper hand-off".

import { showNotice } from '../ui/notices.js';
import { documentPageRules, printPaper } from './print-paper.js';

let placeholder = null;
let printedPanel = null;
let shellPrinting = false;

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

// True when the shell takes the print over.
function announcePaper() {
  const paper = printPaper(documentPageRules(document));
  const event = new CustomEvent('orvo-print-paper', { detail: JSON.stringify(paper), cancelable: true });
  return !document.dispatchEvent(event);
}

function holdBrowserEnd(event) {
  if (shellPrinting) event.stopImmediatePropagation();
}

// A print that failed carries the printer's reason as the event's detail, and the owner is told.
function shellPrintOver(event) {
  if (!shellPrinting) return;
  shellPrinting = false;
  window.dispatchEvent(new Event('afterprint'));
  if (typeof event.detail === 'string') showNotice(`The sheet was not printed: ${event.detail}`, 'error');
}

// WebKitGTK asks the shell for the print operation before it tells the page "beforeprint", so the panel is
// handed over, and the paper read, as the print is asked for.
export function installPrintHandOff() {
  const print = window.print.bind(window);
  window.print = () => {
    handOver();
    if (announcePaper()) shellPrinting = true;
    print();
  };
  // First of all listeners, so that the held "afterprint" reaches none of the page's own.
  window.addEventListener('afterprint', holdBrowserEnd, true);
  window.addEventListener('beforeprint', handOver);
  window.addEventListener('afterprint', takeBack);
  document.addEventListener('orvo-print-over', shellPrintOver);
}
