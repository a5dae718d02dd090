// The job card's print preview, on the paper chosen in its toolbar.

import { applyPrintStyle, fitText, renderJobCardLayout } from '../../../print/index.js';
import { html, setMarkup } from '../../../ui/markup.js';
import { settingsOrNotice } from '../shop-settings.js';
import { renderA5JobCard } from './a5-job-card.js';
import { flowingJobCardSheet } from './flowing-sheet.js';
import { jobCardRendering, paperChoices } from './paper-choices.js';
import { openPrintPreview } from './preview-overlay.js';

const paperSelect = html`<label class="print-layout-choice">Print layout<select id="job-card-paper">${paperChoices.map(
  (choice) => html`<option value="${choice.value}">${choice.label}</option>`,
)}</select></label>`;

function renderJobCard(preview, job, settings, value) {
  const rendering = jobCardRendering(value, settings);
  if (rendering.kind === 'layout') {
    setMarkup(preview.pages, renderJobCardLayout(rendering.text, job, settings));
    fitText(preview.pages);
  } else if (rendering.kind === 'a5-form') setMarkup(preview.pages, renderA5JobCard(job, settings));
  else {
    setMarkup(preview.pages, flowingJobCardSheet(job, settings));
    const sheet = preview.pages.querySelector('.print-sheet');
    sheet.classList.add(rendering.choice.value);
    applyPrintStyle(sheet, settings);
  }
  preview.setLine(`${job.jobNumber} · ${rendering.choice.pageSize} preview`);
  preview.setPageRule(rendering.pageRule);
}

export async function openJobCardPrint(job) {
  const settings = await settingsOrNotice();
  if (!settings) return;
  const preview = openPrintPreview({ title: 'Service Job Card', line: '', controls: paperSelect });
  const select = preview.overlay.querySelector('#job-card-paper');
  select.addEventListener('change', () => renderJobCard(preview, job, settings, select.value));
  renderJobCard(preview, job, settings, select.value);
}
