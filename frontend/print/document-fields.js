// The field dictionaries that fill layout documents: the business and payment fields of every printout,
// and those of invoices and estimates and of job cards. Every value is a text; an empty one prints an
// empty box.

import { formatIsoDate, formatStoredDate } from '../domain/dates.js';
import { termsForDocument } from '../domain/document-terms.js';
import { apportionTax, documentTaxableMinor, formatMoney } from '../domain/money.js';

// The first of the values that is a text that is not empty, else an empty text.
const firstText = (...values) => values.find((value) => typeof value === 'string' && value !== '') ?? '';

const textOf = (value) => (value === null || value === undefined ? '' : String(value));

const fieldMap = (entries) => Object.assign(Object.create(null), entries);

export function businessFields(settings) {
  const bank = ['bank_name', 'bank_account_name', 'bank_account_number', 'bank_ifsc']
    .map((key) => settings[key])
    .filter((value) => typeof value === 'string' && value !== '');
  return fieldMap({
    'business.logo': firstText(settings.business_logo),
    'business.name': firstText(settings.business_name, 'Business Name'),
    'business.tagline': firstText(settings.business_tagline),
    'business.address': firstText(settings.business_address),
    'business.phone': firstText(settings.business_phone),
    'business.email': firstText(settings.business_email),
    'business.gstin': firstText(settings.business_gstin, settings.business_gst_number, settings.gstin),
    'payment.bank': bank.join('\n'),
    'payment.account_name': firstText(settings.bank_account_name),
    'payment.account_number': firstText(settings.bank_account_number),
    'payment.ifsc': firstText(settings.bank_ifsc),
    'payment.upi': firstText(settings.business_upi_id),
  });
}

const signature = (settings) => `For ${firstText(settings.business_name, 'Business Name')}\n\nAuthorised Signatory`;

// Whether the tax goes to another state: the business's state and the place of supply are both given and
// differ, compared trimmed and in lower case.
export function isInterState(settings, placeOfSupply) {
  const home = textOf(settings.business_state).trim().toLowerCase();
  const supply = textOf(placeOfSupply).trim().toLowerCase();
  return home !== '' && supply !== '' && home !== supply;
}

// "Place of supply: " and the state recorded on a tax invoice, which must name it; empty on other documents
// and when no state is recorded.
export function placeOfSupplyText(invoice) {
  const state = textOf(invoice.placeOfSupply).trim();
  return invoice.documentType === 'tax_invoice' && state !== '' ? `Place of supply: ${state}` : '';
}

// The fields of an invoice, or of an estimate in the shape of one. `savingsMinor` is what the document
// saved the customer (its lines' discounts and its own).
export function invoiceFields(invoice, settings, savingsMinor, words) {
  const tax = invoice.taxMinor;
  const { cgstMinor, sgstMinor, igstMinor } = apportionTax(tax, isInterState(settings, invoice.placeOfSupply));
  const date = formatStoredDate(invoice.issuedAt);
  const number = textOf(invoice.invoiceNumber);
  const savings = formatMoney(savingsMinor);
  const amountPayable = formatMoney(invoice.totalMinor);
  const taxable = formatMoney(documentTaxableMinor(invoice));
  return fieldMap({
    ...businessFields(settings),
    'payment.qr': settings.payment_qr_on_invoice === 'false' ? '' : firstText(settings.payment_qr_code),
    'customer.name': textOf(invoice.customerName),
    'customer.phone': textOf(invoice.phone),
    'customer.address': textOf(invoice.address),
    'customer.gstin': textOf(invoice.customerGstin),
    'invoice.place_of_supply': placeOfSupplyText(invoice),
    'invoice.number': number,
    'estimate.number': number,
    'Estimate.number': number,
    'invoice.date': date,
    'estimate.date': date,
    'invoice.taxable': taxable,
    'estimate.taxable': taxable,
    'invoice.cgst': formatMoney(cgstMinor),
    'invoice.sgst': formatMoney(sgstMinor),
    'invoice.igst': formatMoney(igstMinor),
    'invoice.tax_total': formatMoney(tax),
    'estimate.tax_total': formatMoney(tax),
    'invoice.discount': savings,
    'invoice.savings': savings,
    'estimate.discount': savings,
    'invoice.total': formatMoney(invoice.subtotalMinor),
    'estimate.total': formatMoney(invoice.subtotalMinor),
    'invoice.amount_payable': amountPayable,
    'estimate.amount_payable': amountPayable,
    'invoice.words': textOf(words),
    'estimate.words': textOf(words),
    'document.terms': termsForDocument(settings, invoice.documentType),
    'document.signature': signature(settings),
  });
}

// The fields of a job card from the job's detail record.
export function jobCardFields(job, settings) {
  return fieldMap({
    ...businessFields(settings),
    'payment.qr': settings.payment_qr_on_job_card === 'true' ? firstText(settings.payment_qr_code) : '',
    'customer.name': textOf(job.customerName),
    'customer.phone': textOf(job.phone),
    'customer.address': textOf(job.address),
    'customer.email': textOf(job.email),
    'job.number': textOf(job.jobNumber),
    'job.date': formatStoredDate(job.receivedAt),
    'job.device': [job.brand, job.model, job.deviceType].filter((part) => part).join(' '),
    'job.device_type': textOf(job.deviceType),
    'job.brand': textOf(job.brand),
    'job.model': textOf(job.model),
    'job.serial': textOf(job.serialNumber),
    'job.issue': textOf(job.issueDescription),
    'job.accessories': `Accessories: ${job.accessories || 'None'}`,
    'job.condition': `Condition: ${job.conditionNotes || 'Not recorded'}`,
    'job.status': textOf(job.status).replaceAll('_', ' ').toUpperCase(),
    'job.priority': textOf(job.priority).toUpperCase(),
    'job.estimated_cost': formatMoney(job.estimatedCostMinor ?? 0),
    'job.promised_date': formatIsoDate(job.promisedAt),
    'job.invoice_number': textOf(job.invoiceNumber),
    'job.warranty_days': String(job.warrantyDays ?? 0),
    'job.warranty_expiry': formatIsoDate(job.warrantyExpiresAt),
    'document.terms': termsForDocument(settings, 'job'),
    'document.signature': signature(settings),
  });
}
