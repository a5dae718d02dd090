// What the invoice and estimate dialogs share: drawing a sheet into the dialog with its page rule, and
// printing it alone.

import { setMarkup } from '../../../ui/markup.js';
import { pageRule } from './papers.js';

// Replaces what `container` shows by the sheet markup, and sets the dialog's page rule for the paper.
export function showSheet(container, pageStyle, paper, markup) {
  setMarkup(container, markup);
  pageStyle.textContent = pageRule(paper);
}

// While the body carries invoice-print-active the print rules show only the dialog's sheet; the class goes
// on the first afterprint, and the print starts in the next frame so the class is in force by then.
export function printDialogSheet() {
  document.body.classList.add('invoice-print-active');
  window.addEventListener('afterprint', () => document.body.classList.remove('invoice-print-active'), { once: true });
  requestAnimationFrame(() => window.print());
}

// Runs `work` with the button disabled and reading "Saving…"; a click meanwhile does nothing. The button
// gets its label back whatever happens, unless the dialog it belongs to is gone.
export async function whileSaving(button, work) {
  if (button.disabled) return;
  const label = [...button.childNodes];
  button.disabled = true;
  button.textContent = 'Saving…';
  try {
    await work();
  } finally {
    button.disabled = false;
    button.replaceChildren(...label);
  }
}

export const errorText = (error) => (error instanceof Error ? error.message : String(error));
