import { formatIsoDate, formatStoredDate, localTimestampText } from '../../../domain/dates.js';
import { formatMoney, rupeesPlain } from '../../../domain/money.js';
import { figureLines, html, statusBadge } from '../../../ui/markup.js';

// The five reports: for each, the table's column titles, the markup of one row, the words of an empty
// table, and its CSV file (name, header row and the values of one row). Timestamps go to the CSV as local
// date and time, the day a document prints and the back end counts it on; dates and codes as stored;
// amounts as rupees.

const withFirstBlank = (code) => String(code ?? '').replace('_', ' ');
const orDash = (text) => text || '—';
const small = (text) => (text ? html`<small>${text}</small>` : '');

export const customerReport = {
  columns: ['Customer', 'Phone', 'Visits', 'Last visit', 'Paid spend'],
  empty: 'No customer data yet.',
  row: (customer) => html`<tr>
<td><strong>${customer.name}</strong>${small(customer.email)}</td>
<td class="figure">${customer.phone}</td>
<td class="figure">${customer.visitCount}</td>
<td class="figure">${customer.lastVisitAt ? formatStoredDate(customer.lastVisitAt) : '—'}</td>
<td class="figure">${formatMoney(customer.totalSpentMinor)}</td>
</tr>`,
  file: 'customer-report.csv',
  header: ['Customer', 'Phone', 'Email', 'Visits', 'Last visit', 'Paid spend'],
  values: (customer) => [
    customer.name,
    customer.phone,
    customer.email,
    customer.visitCount,
    localTimestampText(customer.lastVisitAt),
    rupeesPlain(customer.totalSpentMinor),
  ],
};

export const serviceReport = {
  columns: ['Job', 'Customer / Device', 'Status', 'Technician / Source', 'Billed', ''],
  empty: 'No matching service jobs.',
  row: (job) => html`<tr>
<td class="figure"><strong>${job.jobNumber}</strong><small>${formatStoredDate(job.receivedAt)}</small></td>
<td>${job.customerName}<small>${`${job.phone} · ${job.device}`}</small></td>
<td>${statusBadge(job.status)}</td>
<td>${job.technician || 'Unassigned'}<small>${withFirstBlank(job.serviceSource)}</small></td>
<td class="figure">${formatMoney(job.invoiceTotalMinor)}<small>${job.paymentStatus || 'not invoiced'}</small></td>
<td><button type="button" class="link-button" data-source-job="${job.jobId}">${job.serviceSource === 'outsourced' ? 'Edit source' : 'Set source'}</button></td>
</tr>`,
  file: 'service-report.csv',
  header: [
    'Job',
    'Date',
    'Customer',
    'Phone',
    'Device',
    'Status',
    'Technician',
    'Source',
    'Vendor',
    'Outsource cost',
    'Billed',
    'Payment',
    'Internal service notes',
  ],
  values: (job) => [
    job.jobNumber,
    localTimestampText(job.receivedAt),
    job.customerName,
    job.phone,
    job.device,
    job.status,
    job.technician,
    job.serviceSource,
    job.outsourceVendor,
    rupeesPlain(job.outsourceCostMinor),
    rupeesPlain(job.invoiceTotalMinor),
    job.paymentStatus,
    job.internalServiceNotes,
  ],
};

// The label of a record's payment button: the change it makes.
const markLabel = (record) => (record.paymentStatus === 'paid' ? 'Mark unpaid' : 'Mark paid');

// The tickets and payments views; the export always holds every loaded record, whatever the view.
export const outsourceReport = {
  columns: ['Ticket / Customer', 'Agency', 'Item / Work', 'Sent / Returned', 'Charge', 'Payment'],
  empty: 'No matching outsourced records.',
  row: (record) => html`<tr>
<td><strong class="figure">${record.jobNumber}</strong><small>${record.customerName}</small></td>
<td>${record.agencyName}</td>
<td>${record.itemDescription}<small>${record.workDetails}</small></td>
<td class="figure">${formatIsoDate(record.sentAt)}<small>${record.returnedAt ? formatIsoDate(record.returnedAt) : 'Not returned'}</small></td>
<td class="figure"><strong>${formatMoney(record.chargeMinor)}</strong></td>
<td>${statusBadge(record.paymentStatus)} <button type="button" class="link-button" data-out-pay="${record.id}">${markLabel(record)}</button></td>
</tr>`,
  file: 'outsourced-service-report.csv',
  header: ['Ticket', 'Customer', 'Agency', 'Item', 'Work', 'Sent', 'Returned', 'Charge', 'Payment', 'Paid at'],
  values: (record) => [
    record.jobNumber,
    record.customerName,
    record.agencyName,
    record.itemDescription,
    record.workDetails,
    record.sentAt,
    record.returnedAt,
    rupeesPlain(record.chargeMinor),
    record.paymentStatus,
    localTimestampText(record.paidAt),
  ],
};

export const agencyReport = {
  columns: ['Agency', 'Tickets', 'Total charges', 'Paid', 'Outstanding', 'Last sent'],
  empty: 'No outsourced agencies recorded.',
  row: (agency) => html`<tr>
<td><strong>${agency.agencyName}</strong></td>
<td class="figure">${agency.ticketCount}</td>
<td class="figure">${formatMoney(agency.totalChargeMinor)}</td>
<td class="figure">${formatMoney(agency.paidMinor)}</td>
<td class="figure"><strong>${formatMoney(agency.unpaidMinor)}</strong></td>
<td class="figure">${orDash(formatIsoDate(agency.lastSentAt))}</td>
</tr>`,
};

export const salesReport = {
  columns: ['Invoice', 'Date', 'Customer / GSTIN', 'Taxable', 'GST', 'Total', 'Payment'],
  empty: 'No GST tax invoices in this period.',
  row: (invoice) => html`<tr>
<td class="figure"><strong>${invoice.invoiceNumber}</strong></td>
<td class="figure">${formatStoredDate(invoice.issuedAt)}</td>
<td>${invoice.customerName}${small(invoice.customerGstin)}</td>
<td class="figure">${formatMoney(invoice.taxableMinor)}</td>
<td class="figure"><strong>${formatMoney(invoice.taxMinor)}</strong></td>
<td class="figure">${formatMoney(invoice.totalMinor)}</td>
<td>${statusBadge(invoice.paymentStatus)}</td>
</tr>`,
  file: 'gst-report.csv',
  header: ['Invoice', 'Date', 'Customer', 'GSTIN', 'Taxable', 'GST', 'Total', 'Payment'],
  values: (invoice) => [
    invoice.invoiceNumber,
    localTimestampText(invoice.issuedAt),
    invoice.customerName,
    invoice.customerGstin,
    rupeesPlain(invoice.taxableMinor),
    rupeesPlain(invoice.taxMinor),
    rupeesPlain(invoice.totalMinor),
    invoice.paymentStatus,
  ],
};

export const purchaseReport = {
  columns: ['Date / Invoice', 'Vendor / GSTIN', 'Item / HSN / Serial', 'Taxable', 'CGST', 'SGST', 'IGST', 'Total'],
  empty: 'No purchases in this period.',
  row: (purchase) => html`<tr>
<td class="figure">${formatIsoDate(purchase.purchaseDate)}<small>${purchase.purchaseInvoiceNumber}</small></td>
<td>${purchase.vendorName}<small class="figure">${purchase.vendorGstin}</small></td>
<td>${purchase.itemDescription}<small>HSN ${purchase.hsnCode} · ${figureLines(purchase.serialNumber)}</small></td>
<td class="figure">${formatMoney(purchase.taxableMinor)}</td>
<td class="figure">${formatMoney(purchase.cgstMinor)}</td>
<td class="figure">${formatMoney(purchase.sgstMinor)}</td>
<td class="figure">${formatMoney(purchase.igstMinor)}</td>
<td class="figure"><strong>${formatMoney(purchase.totalMinor)}</strong></td>
</tr>`,
  file: 'purchase-report.csv',
  header: [
    'Date',
    'Purchase invoice',
    'Vendor',
    'Vendor GSTIN',
    'Item',
    'HSN',
    'Serial',
    'Quantity',
    'Taxable',
    'CGST',
    'SGST',
    'IGST',
    'Total',
  ],
  values: (purchase) => [
    purchase.purchaseDate,
    purchase.purchaseInvoiceNumber,
    purchase.vendorName,
    purchase.vendorGstin,
    purchase.itemDescription,
    purchase.hsnCode,
    purchase.serialNumber,
    purchase.quantity,
    rupeesPlain(purchase.taxableMinor),
    rupeesPlain(purchase.cgstMinor),
    rupeesPlain(purchase.sgstMinor),
    rupeesPlain(purchase.igstMinor),
    rupeesPlain(purchase.totalMinor),
  ],
};

// The rows of a report's CSV file: its header, then one row per record.
export const csvRows = (report, records) => [report.header, ...records.map(report.values)];

// The row that stands alone in a table without records.
export const emptyRow = (report) =>
  html`<tr><td colspan="${report.columns.length}" class="empty">${report.empty}</td></tr>`;

export const headRow = (report) => html`<tr>${report.columns.map((title) => html`<th>${title}</th>`)}</tr>`;
