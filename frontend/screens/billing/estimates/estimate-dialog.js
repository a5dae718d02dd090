// The estimate dialog: one saved estimate on its printable sheet, with the paper chooser, conversion into
// an invoice, WhatsApp and print. Opened by the Estimates page after a save and for a converted estimate.

import '../invoice/invoice.css';
import { refreshCurrentPage } from '../../../app/refresh.js';
import { settingsMap } from '../../../app/state.js';
import { api } from '../../../bridge/api.js';
import { papers } from '../../../domain/invoice-papers.js';
import { shareOnWhatsApp } from '../../../print/index.js';
import { html, setMarkup } from '../../../ui/markup.js';
import { showNotice } from '../../../ui/notices.js';
import { drawDocument, errorText, fitNoteMarkup, printDialogSheet, whileSaving } from '../invoice/document-dialog.js';
import { openInvoiceDialog } from '../invoice/invoice-dialog.js';
import { estimateLineCount, estimateSheet } from '../invoice/papers.js';
import { isConverted } from './estimate-lines.js';

function convertLabel(estimate) {
  if (isConverted(estimate)) return null;
  return estimate.gstEnabled ? 'Convert to GST Tax Invoice' : 'Convert to Non-GST Invoice';
}

function dialogMarkup(estimate) {
  const options = Object.entries(papers).map(([value, { label }]) => html`<option value="${value}">${label}</option>`);
  const label = convertLabel(estimate);
  const convert = label
    ? html`<button type="button" class="button secondary" id="convert-estimate">${label}</button>`
    : html`<button type="button" class="button secondary" id="convert-estimate" disabled>Already Converted</button>`;
  return html`<div class="job-modal invoice-modal" role="dialog" aria-label="Estimate"><style></style><div class="modal-header"><h2>Estimate ${estimate.estimateNumber}</h2><div class="modal-actions"><select id="estimate-layout" aria-label="Estimate print layout">${options}</select>${convert}<button type="button" class="button whatsapp-button" id="estimate-whatsapp">WhatsApp</button><button type="button" class="button" id="print">Print</button><button type="button" class="icon-button" aria-label="Close">×</button></div></div>${fitNoteMarkup}<div class="modal-body"><div id="estimate-preview" class="invoice-document"></div></div></div>`;
}

const shareMessage = (estimate) =>
  `Hello ${estimate.customerName ?? ''},\n\nPlease find estimate ${estimate.estimateNumber}.\n\nThank you.`;

// The dialog of a saved estimate for the page, which has nothing to add when it cannot open.
export const showEstimate = (estimate) => openEstimateDialog(estimate).catch(() => {});

// estimate: an Estimate record. Rejects, with no dialog, when the settings cannot be read.
export async function openEstimateDialog(estimate) {
  const settings = settingsMap(await api.settings());
  const backdrop = document.createElement('div');
  backdrop.className = 'modal-backdrop';
  setMarkup(backdrop, dialogMarkup(estimate));
  const find = (selector) => backdrop.querySelector(selector);
  const chooser = find('#estimate-layout');
  const preview = find('#estimate-preview');
  const dialog = { backdrop, area: preview, pageStyle: find('style') };
  const sheetOf = (paper, builtIn) => estimateSheet(paper, estimate, settings, builtIn);
  const draw = () => drawDocument(dialog, chooser.value, sheetOf, estimateLineCount(estimate));

  chooser.addEventListener('change', draw);
  find('#document-use-a4').addEventListener('click', () => {
    chooser.value = 'a4';
    draw();
  });
  find("[aria-label='Close']").addEventListener('click', () => backdrop.remove());
  find('#print').addEventListener('click', printDialogSheet);
  // The customer's PDF holds what the paper holds: the sheet and the terms and discount pages a custom
  // layout prints after it.
  find('#estimate-whatsapp').addEventListener('click', (event) =>
    shareOnWhatsApp(
      `${estimate.estimateNumber}-Estimate`,
      preview,
      papers[chooser.value].pageSize,
      estimate.phone,
      shareMessage(estimate),
      event.currentTarget,
    ),
  );
  const convert = find('#convert-estimate');
  convert.addEventListener('click', () =>
    whileSaving(convert, async () => {
      try {
        const invoice = await api.convertEstimate(estimate.id);
        await refreshCurrentPage();
        backdrop.remove();
        await openInvoiceDialog(invoice);
        showNotice(`Estimate converted to invoice ${invoice.invoiceNumber}.`);
      } catch (error) {
        showNotice(errorText(error), 'error');
      }
    }),
  );
  // The sheet is drawn in the document: its texts are fitted to their boxes by measuring them.
  document.body.append(backdrop);
  draw();
}
