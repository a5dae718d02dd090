// The two papers an invoice or an estimate prints on, and which one the invoice dialog opens on: the billing
// dialogs print on them, and the Print settings tell which sheet a chosen form leaves invoices with.

// `choice` is the value of the paper in the invoice dialog's chooser; the estimate dialog's is the key.
// `setting` is the value of `default_invoice_layout` that names the paper.
export const papers = {
  a5: { label: 'A5 Landscape', pageSize: 'A5 landscape', choice: 'a5-landscape', setting: 'a5-landscape' },
  a4: { label: 'A4 Portrait', pageSize: 'A4 portrait', choice: 'a4-portrait', setting: 'a4' },
};

export const paperOfChoice = (choice) => (choice === papers.a4.choice ? 'a4' : 'a5');

// The paper the invoice dialog opens on: A4 only when the setting says exactly "a4"; every other form the
// setting offers (A5 portrait, the rolls) has no invoice sheet, and they and a missing key open on A5.
export const defaultInvoicePaper = (settings) => (settings.default_invoice_layout === papers.a4.setting ? 'a4' : 'a5');
