// The invoice dialog and the built-in forms, as the other billing screens use them (README.md).
export { openInvoiceDialog, setInvoiceEditor } from './invoice-dialog.js';
export { renderA5Invoice, a5InvoiceModel } from './a5-invoice.js';
export { renderA4Invoice } from './a4-invoice.js';
export { amountInWords } from './amount-in-words.js';
export { gstSplit, gstSplitText } from './gst-split.js';
