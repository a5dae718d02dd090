// What the invoice and estimate dialogs share: drawing a sheet into the dialog with its page rule, fitted
// and holding every line of the document, and printing it alone.

import { papers } from '../../../domain/invoice-papers.js';
import { fitText, layOutPages } from '../../../print/index.js';
import { html, setMarkup } from '../../../ui/markup.js';
import { flowingPageHeightMm, pageRule } from './papers.js';

// Replaces what `container` (in the document) shows by the sheet markup, fits its texts to their boxes,
// lays the flowing A4 form out into its pages, and sets the dialog's page rule for the paper. What the
// dialog shows is then what prints, page for page.
function showSheet(container, pageStyle, paper, markup) {
  setMarkup(container, markup);
  fitText(container);
  for (const sheet of container.querySelectorAll('.sales-a4-flow')) layOutPages(sheet, flowingPageHeightMm);
  pageStyle.textContent = pageRule(paper);
}

// How many item rows of the sheets in `container` print whole: inside the box that clips their table
// and inside their sheet.
function wholeRows(container) {
  const rows = [...container.querySelectorAll('.invoice-table-row, .item-row')];
  return rows.filter((row) => {
    const bottom = row.getBoundingClientRect().bottom;
    const limits = [
      row.closest('.saved-item-box, .custom-print-element'),
      row.closest('.invoice-sheet, .custom-print-sheet'),
    ];
    return limits.every((box) => !box || bottom <= box.getBoundingClientRect().bottom + 0.5);
  }).length;
}

// The markup of the part of a dialog that says when a paper cannot hold every line; it is never printed.
export const fitNoteMarkup = html`<div class="document-fit-note" role="status" hidden><span></span><button type="button" class="button secondary" id="document-use-a4">Use A4 Portrait</button></div>`;

// Draws the document on the paper so that no line is left off what prints or is shared. A layout on A4
// whose table cuts lines gives way to the built-in A4 form, which grows onto further pages. The A5 forms
// hold a few lines only: then the dialog says so, offers A4, and keeps Print and WhatsApp off until the
// paper changes.
//   dialog: {backdrop, area, pageStyle, chooseA4}; sheetOf(paper, builtIn) gives the markup;
//   lineCount: the lines the document prints.
export function drawDocument(dialog, paper, sheetOf, lineCount) {
  const { backdrop, area, pageStyle } = dialog;
  const note = backdrop.querySelector('.document-fit-note');
  showSheet(area, pageStyle, paper, sheetOf(paper, false));
  let whole = wholeRows(area);
  let message = '';
  if (whole < lineCount && paper === 'a4') {
    showSheet(area, pageStyle, paper, sheetOf(paper, true));
    message = `The stored A4 layout has room for ${whole} of the ${lineCount} items, so the built-in A4 form is used.`;
    whole = wholeRows(area);
  } else if (whole < lineCount) {
    message = `The ${papers[paper].label} sheet has room for ${whole} of the ${lineCount} items. Print or share on A4 Portrait to include every item.`;
  }
  const blocked = whole < lineCount;
  note.hidden = message === '';
  note.querySelector('span').textContent = message;
  note.querySelector('#document-use-a4').hidden = !blocked;
  for (const button of backdrop.querySelectorAll('#print, .whatsapp-button')) {
    button.disabled = blocked;
    button.title = blocked ? 'Choose A4 Portrait: this paper cannot hold every item.' : '';
  }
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
