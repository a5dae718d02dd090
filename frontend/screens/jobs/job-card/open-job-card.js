// The job card's print preview, on the paper chosen in its toolbar.

import { applyPrintStyle, fitText, renderJobCardLayout, rollPageSize } from '../../../print/index.js';
import { html, setMarkup } from '../../../ui/markup.js';
import { settingsOrNotice } from '../shop-settings.js';
import { renderA5JobCard } from './a5-job-card.js';
import { flowingJobCardSheet } from './flowing-sheet.js';
import { jobCardRendering, paperChoices } from './paper-choices.js';
import { openPrintPreview } from './preview-overlay.js';

const paperSelect = html`<label class="print-layout-choice">Print layout<select id="job-card-paper">${paperChoices.map(
  (choice) => html`<option value="${choice.value}">${choice.label}</option>`,
)}</select></label>`;

// The page size the sheet prints on: the flowing card on a roll on a page as long as the card, measured as it
// prints; any other sheet on its choice's page.
function printedSize(preview, rendering) {
  const { kind, choice, margin } = rendering;
  if (kind !== 'flowing' || !choice.roll) return choice.pageSize;
  return rollPageSize(preview.pages.querySelector('.print-sheet'), choice.roll, margin);
}

// The page rule and the toolbar's line from the one size, so the line says what prints.
function showPaper(preview, job, rendering) {
  const size = printedSize(preview, rendering);
  preview.setPageRule(rendering.pageRuleOf(size));
  preview.setLine(`${job.jobNumber} · ${size} preview`);
}

function renderJobCard(preview, job, settings, value) {
  const rendering = jobCardRendering(value, settings);
  if (rendering.kind === 'layout') {
    setMarkup(preview.pages, renderJobCardLayout(rendering.text, job, settings));
    fitText(preview.pages);
  } else if (rendering.kind === 'a5-form') {
    setMarkup(preview.pages, renderA5JobCard(job, settings));
    fitText(preview.pages);
  } else {
    setMarkup(preview.pages, flowingJobCardSheet(job, settings));
    const sheet = preview.pages.querySelector('.print-sheet');
    sheet.classList.add(rendering.choice.value);
    applyPrintStyle(sheet, settings);
  }
  showPaper(preview, job, rendering);
  return rendering;
}

export async function openJobCardPrint(job) {
  const settings = await settingsOrNotice();
  if (!settings) return;
  let rendering = null;
  // Measured again as it prints: a logo or a font that arrived since may have changed the card's length.
  const beforePrint = () => showPaper(preview, job, rendering);
  const preview = openPrintPreview({ title: 'Service Job Card', line: '', controls: paperSelect, beforePrint });
  const select = preview.overlay.querySelector('#job-card-paper');
  select.addEventListener('change', () => (rendering = renderJobCard(preview, job, settings, select.value)));
  rendering = renderJobCard(preview, job, settings, select.value);
}
