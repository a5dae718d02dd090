// The invoice dialog: one saved invoice on its printable sheet, with the paper chooser, print, WhatsApp,
// edit and the payment switch. Opened by every screen that shows an invoice; see README.md.

import './invoice.css';
import { refreshCurrentPage } from '../../../app/refresh.js';
import { settingsMap } from '../../../app/state.js';
import { api } from '../../../bridge/api.js';
import { documentTypeNames } from '../../../domain/document-types.js';
import { defaultInvoicePaper, paperOfChoice, papers } from '../../../domain/invoice-papers.js';
import { formatMoney } from '../../../domain/money.js';
import { shareOnWhatsApp } from '../../../print/index.js';
import { html, setMarkup } from '../../../ui/markup.js';
import { showNotice } from '../../../ui/notices.js';
import { drawDocument, errorText, fitNoteMarkup, printDialogSheet, whileSaving } from './document-dialog.js';
import { invoiceLineCount, invoiceSheet } from './papers.js';

let invoiceEditor = null;

// The sale screen registers how an invoice is edited: editor(invoice, dialog) removes the dialog and opens
// the invoice for editing. Until one is registered, "Edit Invoice" does nothing.
export function setInvoiceEditor(editor) {
  invoiceEditor = editor;
}

function dialogMarkup(invoice, paper) {
  const options = Object.entries(papers).map(
    ([key, { label, choice }]) =>
      html`<option value="${choice}"${key === paper ? html` selected` : ''}>${label}</option>`,
  );
  const paid = invoice.paymentStatus === 'paid';
  return html`<div class="job-modal invoice-modal" role="dialog" aria-label="Invoice"><style></style><div class="modal-header"><div><p class="eyebrow">${invoice.jobNumber ?? ''}</p><h2>${documentTypeNames(invoice.documentType)?.heading ?? 'INVOICE'}</h2></div><div class="modal-actions"><select id="invoice-model-layout" aria-label="Invoice print layout">${options}</select><button type="button" class="button secondary" id="invoice-edit">Edit Invoice</button><button type="button" class="button secondary" id="invoice-payment">Mark ${paid ? 'unpaid' : 'paid'}</button><button type="button" class="button whatsapp-button" id="invoice-whatsapp">WhatsApp</button><button type="button" class="button" id="print">Print</button><button type="button" class="icon-button" aria-label="Close">×</button></div></div>${fitNoteMarkup}<div class="modal-body"><div class="invoice-document"></div></div></div>`;
}

const shareMessage = (invoice) =>
  `Hello ${invoice.customerName ?? ''},\n\nPlease find invoice ${invoice.invoiceNumber}.\nAmount: ${formatMoney(invoice.totalMinor)}\n\nThank you.`;

// invoice: an Invoice record. Resolves once the dialog is on show; rejects, with no dialog, when the
// settings cannot be read.
export async function openInvoiceDialog(invoice) {
  const settings = settingsMap(await api.settings());
  const backdrop = document.createElement('div');
  backdrop.className = 'modal-backdrop';
  setMarkup(backdrop, dialogMarkup(invoice, defaultInvoicePaper(settings)));
  const find = (selector) => backdrop.querySelector(selector);
  const chooser = find('#invoice-model-layout');
  const documentArea = find('.invoice-document');
  const paper = () => paperOfChoice(chooser.value);
  const dialog = { backdrop, area: documentArea, pageStyle: find('style') };
  const sheetOf = (chosen, builtIn) => invoiceSheet(chosen, invoice, settings, builtIn);
  const draw = () => drawDocument(dialog, paper(), sheetOf, invoiceLineCount(invoice));

  chooser.addEventListener('change', draw);
  find('#document-use-a4').addEventListener('click', () => {
    chooser.value = papers.a4.choice;
    draw();
  });
  find("[aria-label='Close']").addEventListener('click', () => backdrop.remove());
  find('#print').addEventListener('click', printDialogSheet);
  // The customer's PDF holds what the paper holds: the sheet and the terms and discount pages a custom
  // layout prints after it.
  find('#invoice-edit').addEventListener('click', () => invoiceEditor?.(invoice, backdrop));
  find('#invoice-whatsapp').addEventListener('click', (event) =>
    shareOnWhatsApp(
      `${invoice.invoiceNumber}-Invoice`,
      documentArea,
      papers[paper()].pageSize,
      invoice.phone,
      shareMessage(invoice),
      event.currentTarget,
    ),
  );
  const payment = find('#invoice-payment');
  payment.addEventListener('click', () =>
    whileSaving(payment, async () => {
      try {
        await api.setInvoicePaymentStatus(invoice.id, invoice.paymentStatus === 'paid' ? 'unpaid' : 'paid');
        const fresh = await api.jobInvoice(invoice.jobId);
        await refreshCurrentPage();
        backdrop.remove();
        await openInvoiceDialog(fresh);
        showNotice('Payment status updated.');
      } catch (error) {
        showNotice(errorText(error), 'error');
      }
    }),
  );
  // The sheet is drawn in the document: its texts are fitted to their boxes by measuring them.
  document.body.append(backdrop);
  draw();
}
