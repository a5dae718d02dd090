// The print engine as the page uses it: layout documents, their renderings, the print utilities that the
// built-in forms share and the print hand-off. frontend/print/README.md tells which printout calls what; the
// other modules of this folder are its insides, which the lint keeps the rest of the page out of.
export { layoutName, layoutSheet, parseLayout } from './layout-document.js';
export { renderLayout } from './layout-render.js';
export { isCompactA5, previewLayout, renderInvoiceLayout, renderJobCardLayout } from './layouts.js';
export { businessFields, isInterState, placeOfSupplyText } from './document-fields.js';
export { fitText } from './fit-text.js';
export { rollPageSize } from './sheet-length.js';
export { layOutPages } from './sheet-pages.js';
export { bodyCell, itemCell } from './item-table.js';
export { discountDetailsAppendix, multiline, termsAppendix } from './appendices.js';
export { applyPrintStyle, printFontFamily } from './print-style.js';
export { installPrintHandOff } from './print-hand-off.js';
export {
  defaultInvoiceLayout,
  defaultInvoiceLayoutJson,
  defaultJobCardLayout,
  defaultJobCardLayoutJson,
} from './default-layouts.js';
export { shareOnWhatsApp, whatsAppLink } from './share-whatsapp.js';
export { termsForDocument } from '../domain/document-terms.js';
export {
  formatNetRate,
  itemTableColumns,
  lineDiscountMinor,
  netRateMinor,
  totalSavingsMinor,
  unitQuantity,
} from '../domain/document-lines.js';
