// The two layout documents built into the page: the A5 landscape job card, and the A4 portrait form that
// estimates print on. They serve whenever the user has stored no document of their own for that print form,
// and are never written to the settings.

const common = {
  font: 'Arial',
  color: '#172033',
  fill: 'transparent',
  borderColor: '#222222',
  borderWidth: 1,
  style: 'regular',
  align: 'left',
  fontSize: 11,
};

// One element; `what` is the bound field's key, or `{ text }` for a fixed text. Bound elements carry their
// placeholder in `content`, which the engine never substitutes.
function element(id, type, [x, y, w, h], what, extra = {}) {
  const binding =
    what === null
      ? { content: '', field: null }
      : typeof what === 'string'
        ? { content: `{{${what}}}`, field: what }
        : { content: what.text, field: null };
  return { id, type, x, y, w, h, ...common, ...binding, ...extra };
}

const numbered = (prefix, rows) =>
  rows.map(([type, place, what, extra], index) => element(`${prefix}-${index + 1}`, type, place, what, extra));

const right = { align: 'right' };
const size = (fontSize, more = {}) => ({ fontSize, ...more });

export const defaultJobCardLayout = {
  name: 'A5 Job Card Landscape',
  paper: 'a5',
  orientation: 'landscape',
  width: 210,
  height: 148,
  zoom: 1,
  elements: numbered('job-card', [
    ['text', [10, 10, 30, 20], 'business.logo', size(13)],
    // The shop's name and address take the width beside the logo: a long name wraps onto a second line and
    // an address of a few lines in smaller type, each inside its own box.
    ['text', [45, 8, 142, 11], 'business.name', size(20, right)],
    ['text', [45, 19, 142, 8], 'business.address', size(13, right)],
    ['text', [115, 27, 72, 5], 'business.phone', size(13, right)],
    ['text', [10, 36, 150, 5], 'customer.name'],
    ['text', [10, 42, 45, 5], 'customer.phone'],
    ['text', [10, 30, 45, 6], 'job.number', size(13)],
    ['text', [165, 40, 21.5, 5], 'job.date', right],
    ['text', [10, 58, 55, 7], 'job.device', size(13)],
    ['text', [10, 65, 40, 6], 'job.serial'],
    ['text', [70.85, 58.65, 72, 16], 'job.issue'],
    ['text', [10, 97.5, 65, 24], 'document.terms'],
    ['text', [152, 112, 33, 10], 'document.signature'],
    ['text', [10, 72.5, 45, 6], 'job.status'],
    ['text', [10, 79, 45, 10], 'job.accessories'],
    ['line', [10, 54.5, 176, 0.5], null],
    ['line', [10, 91, 176, 0.5], null],
    ['vline', [66.17, 54.5, 0.74, 36.5], null],
    ['text', [56, 141, 45, 5], 'business.tagline'],
    ['line', [10, 140, 176, 0.5], null],
    ['text', [10, 125, 42, 6], 'payment.account_name', size(13)],
    ['text', [10, 131, 89.5, 5], 'payment.account_number', size(13)],
    ['text', [10, 136, 89.5, 4], 'payment.ifsc', size(13)],
    ['image', [105, 120, 19, 19], 'payment.qr', { borderWidth: 0 }],
  ]),
};

const bold = { style: 'bold' };

export const defaultInvoiceLayout = {
  name: 'A4 Portrait Invoice',
  paper: 'a4',
  orientation: 'portrait',
  width: 210,
  height: 297,
  zoom: 0.75,
  elements: numbered('a4-invoice', [
    // The name and the address take the width beside the logo, so a long one wraps in readable type. The
    // business lines are 6 mm apart: each box ends where the next begins, so none draws over another.
    ['text', [60, 10, 135, 10], 'business.name', size(26, right)],
    ['text', [60, 20, 134.5, 6], 'business.address', size(12, right)],
    ['text', [150, 26, 45, 6], 'business.phone', size(12, right)],
    ['text', [134.5, 32, 60, 6], 'business.email', size(12, right)],
    ['text', [134.5, 38, 60, 8], 'business.gstin', size(13, { ...bold, ...right })],
    ['text', [22, 65, 50, 6], 'customer.name', size(13)],
    ['text', [22, 72, 37, 6], 'customer.phone', size(12)],
    ['text', [18, 50, 40.5, 7], 'invoice.number', size(15, { content: '{{Estimate.number}}' })],
    ['text', [163, 50, 30, 6.5], 'invoice.date', size(12, { content: '{{estimate.date}}' })],
    ['text', [175, 233, 18, 6], 'invoice.discount', size(13, { ...right, content: '{{estimate.discount}}' })],
    ['text', [15, 222.5, 121.5, 6.5], 'invoice.words', size(14, { content: '{{estimate.words}}' })],
    ['text', [15, 8, 39, 30], 'business.logo'],
    ['text', [145, 233, 29, 7], { text: 'Discount' }],
    ['text', [119.5, 257, 30, 7], { text: 'Amount Payable' }, size(12, bold)],
    ['box', [15, 47.5, 180, 50], null],
    [
      'table',
      [15, 99.5, 180, 120],
      { text: 'No|Description|HSN|Qty|Rate|Net Value|GST%|GST Amt|Total' },
      {
        columnWidths: [5, 30, 8, 5, 10, 10, 6, 10, 14],
        rows: 13,
        horizontalLines: false,
        rowHeights: Array(13).fill(7),
        headerHeight: 8,
      },
    ],
    ['text', [19.49, 58.62, 6, 6], { text: 'To' }, size(13)],
    ['text', [22, 79, 170, 6], 'customer.address'],
    ['text', [22, 85, 50, 8], 'customer.gstin', size(13)],
    ['text', [82.5, 40, 45, 7], { text: 'Estimate' }, size(20, { ...bold, align: 'center' })],
    ['line', [15, 212, 180, 0.5], null],
    ['box', [15, 230.5, 180, 34], null, { rows: 7 }],
    // The totals row, the table's last 7.5 mm, each figure between the rules of the column it sums: the
    // taxable amount under Net rate, the tax under GST, the amount payable under Total (the standard item
    // columns an invoice or estimate prints).
    ['text', [145, 213, 17.2, 6], 'invoice.total', { ...right, content: '{{estimate.total}}' }],
    ['text', [163, 213, 13.6, 6], 'invoice.tax_total', { ...right, content: '{{estimate.tax_total}}' }],
    ['text', [177.4, 213, 17.2, 6], 'invoice.amount_payable', { ...right, content: '{{estimate.amount_payable}}' }],
    ['text', [153, 257, 40, 8], 'estimate.amount_payable', size(12, { ...bold, ...right })],
    ['text', [82, 231, 52, 24], 'payment.bank', size(13)],
    ['image', [55, 231, 22, 22], 'payment.qr', { borderWidth: 0 }],
    ['text', [15, 267.5, 95, 25], 'document.terms'],
    ['text', [150, 277, 45, 18], 'document.signature'],
    // A tax invoice names the state it supplies, beside the buyer's GSTIN.
    ['text', [75, 85, 117, 8], 'invoice.place_of_supply', size(13)],
  ]),
};

// The texts the engine is given, like any stored document.
export const defaultJobCardLayoutJson = JSON.stringify(defaultJobCardLayout);
export const defaultInvoiceLayoutJson = JSON.stringify(defaultInvoiceLayout);
