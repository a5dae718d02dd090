// Sharing a printed sheet with a customer: the back end prints a stand-alone copy of the sheet to a PDF and
// shows its folder, then opens the WhatsApp chat with the customer and a prepared message. The user attaches
// the PDF by hand.

import { api } from '../bridge/api.js';
import { chatNumber } from '../domain/chat-number.js';
import { showNotice } from '../ui/notices.js';
import { fitText } from './fit-text.js';

const whatsAppLinkPrefix = 'https://wa.me/';

// The click-to-chat link for a number as `chatNumber` gives it, with the message filled in, percent-encoded
// as a URI component (UTF-8).
export const whatsAppLink = (number, message) => `${whatsAppLinkPrefix}${number}?text=${encodeURIComponent(message)}`;

// The page's style rules as one text; a sheet whose rules cannot be read adds an empty text.
function pageStyleRules() {
  return [...document.styleSheets]
    .map((sheet) => {
      try {
        return [...sheet.cssRules].map((rule) => rule.cssText).join('\n');
      } catch {
        return '';
      }
    })
    .join('\n');
}

// What the stand-alone document may use: its own inline styles and data: images; no script, no connection,
// no frame. It carries the customer's data to a browser on the disk, so nothing in it reaches further.
const sheetDocumentPolicy = "default-src 'none'; style-src 'unsafe-inline'; img-src data:";

// The stand-alone document of a sheet: the page's rules, then a page of the given CSS size without margins.
// The page's frame keeps the body one window high without scrolling; the document lets it grow, so a sheet
// with pages after it (terms, discount details) prints every page.
export function sheetDocument(styleRules, pageSize, sheetMarkup) {
  return (
    `<!doctype html><html><head><meta charset="utf-8">` +
    `<meta http-equiv="Content-Security-Policy" content="${sheetDocumentPolicy}"><style>${styleRules}\n` +
    `@page{size:${pageSize};margin:0}html,body{margin:0;background:#fff}` +
    'html,body{height:auto!important;overflow:visible!important}' +
    '.invoice-sheet,.print-sheet,.custom-print-sheet{margin:0!important;box-shadow:none!important}' +
    '@media print{body.pdf-export>*{display:block!important;visibility:visible!important}}' +
    `</style></head><body class="pdf-export">${sheetMarkup}</body></html>`
  );
}

const errorText = (error) => (error instanceof Error ? error.message : String(error));

// fileName: the PDF's base name; sheet: the element of the rendered sheet; pageSize: "A4 portrait" or
// "A5 landscape"; phone: as stored; message: the chat text; button: the one that started it, disabled
// and reading "Preparing PDF…" meanwhile. Resolves true once the chat was opened.
export async function shareOnWhatsApp(fileName, sheet, pageSize, phone, message, button) {
  const number = chatNumber(phone);
  if (!number) {
    showNotice('Enter a valid customer phone number.', 'error');
    return false;
  }
  const label = button.textContent ? [...button.childNodes] : [document.createTextNode('WhatsApp')];
  button.disabled = true;
  button.textContent = 'Preparing PDF…';
  try {
    // A sheet made only to be shared has not been shown: its texts are fitted to their boxes here.
    fitText(sheet);
    await api.createWhatsAppPdf(fileName, sheetDocument(pageStyleRules(), pageSize, sheet.outerHTML));
    await api.openWhatsApp(whatsAppLink(number, message));
    showNotice('PDF created. The exact Orvo PDFs folder is open for attachment.', 'success');
    return true;
  } catch (error) {
    showNotice(errorText(error), 'error');
    return false;
  } finally {
    button.disabled = false;
    button.replaceChildren(...label);
  }
}
