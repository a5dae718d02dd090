import { defaultGstRateBasisPoints, gstRatesBasisPoints } from '../../../domain/gst-rates.js';
import { logoSizeLimit, storableImageType } from '../../../domain/image-source.js';
import { oneLine } from '../../../domain/one-line.js';

// What the Business Profile sub-page shows for the stored settings, kept free of the page: the field table,
// the billing type, the rate choice, the terms shown and the logo file rule.

export const defaultServiceTerms =
  'Please present this job card when collecting the device. Estimates may change after diagnosis and customer approval. Warranty, when provided, applies only to recorded repair work.';

// The stored address on the profile's one line, as a save then stores and every sheet prints it. Registration
// keeps the owner's line breaks ("Shop 4, Main Rd" above "Kochi 682001"); an Indian address written on one
// line parts house, road, area and town with commas, and a blank alone would read "Main Rd Kochi" as one
// road's name.
export const addressLine = (address) => oneLine(address, ', ');

// The input fields of the grid in the order shown, up to the rate select. `props` are set on the input;
// `shown` gives the text the field shows for the stored value, when it is not that value itself.
export const identityFields = [
  { label: 'Business name*', key: 'business_name' },
  { label: 'Owner name', key: 'owner_name', props: { required: true, maxLength: 100, autocomplete: 'name' } },
  { label: 'Business tagline (optional)', key: 'business_tagline' },
  { label: 'Business phone', key: 'business_phone' },
  { label: 'Business email', key: 'business_email', type: 'email' },
  { label: 'Business address', key: 'business_address', shown: addressLine },
  { label: 'Business GSTIN', key: 'business_gstin' },
  { label: 'Registered state', key: 'business_state' },
];

// The fields after the billing type.
export const numberingFields = [
  { label: 'Currency', key: 'currency' },
  { label: 'Job prefix', key: 'job_prefix' },
  { label: 'Next job number', key: 'job_next_number', type: 'number' },
  { label: 'Invoice prefix', key: 'invoice_prefix' },
  { label: 'Next invoice number', key: 'invoice_next_number', type: 'number' },
  { label: 'Estimate prefix', key: 'estimate_prefix' },
  { label: 'Estimate starting / next number', key: 'estimate_next_number', type: 'number', props: { min: 1, step: 1 } },
];

// The inputs that mean something only when the business bills with GST.
export const gstOnlyKeys = ['business_gstin', 'business_state', 'default_sales_gst_rate'];

// The rate choices as the setting stores them: per cent, as text.
export const gstRates = gstRatesBasisPoints.map((points) => String(points / 100));

// The rate option to select: the stored one, the default rate when there is none, and the first option for a value
// that is no option.
export function rateChoice(stored) {
  if (!stored) return String(defaultGstRateBasisPoints / 100);
  return gstRates.includes(stored) ? stored : gstRates[0];
}

// The billing type shown when the page opens. Unlike the page-wide GST mode, a stored empty flag means Non
// GST here, whatever GSTIN is stored.
export function billsWithGst(settings) {
  if ('gst_enabled' in settings) return ['true', 'yes', '1'].includes((settings.gst_enabled ?? '').toLowerCase());
  return (settings.business_gstin ?? '').trim() !== '';
}

// The four terms areas: label, key, placeholder and the text shown for the stored settings.
export function termsFields(settings) {
  return [
    {
      label: 'Terms & Conditions',
      key: 'service_disclaimer',
      placeholder: 'Enter each term on its own line',
      text: 'service_disclaimer' in settings ? settings.service_disclaimer : defaultServiceTerms,
    },
    {
      label: 'Invoice Terms & Conditions',
      key: 'invoice_terms',
      placeholder: 'These terms will appear on every invoice',
      text: settings.invoice_terms || settings.gst_invoice_terms || '',
    },
    {
      label: 'Delivery Report Terms & Conditions',
      key: 'delivery_report_terms',
      placeholder: 'These terms appear only on delivery reports',
      text: settings.delivery_report_terms ?? '',
    },
    {
      label: 'Estimate Terms & Conditions',
      key: 'estimate_terms',
      placeholder: 'These terms will appear only on estimates',
      text: settings.estimate_terms ?? '',
    },
  ];
}

// A tax invoice prints the older key before `invoice_terms`; where a database still holds it, the invoice
// terms the owner edits are written to it as well, or the edit would never reach a tax invoice.
export const mirroredTermsKey = (settings) => ('gst_invoice_terms' in settings ? 'gst_invoice_terms' : null);

// A chosen logo file ({name, size, type}): {type} to read it as, or {refusal}.
export function logoChoice(file) {
  if (file.size > logoSizeLimit) return { refusal: 'Please choose a logo smaller than 1 MB.' };
  const type = storableImageType(file);
  return type ? { type } : { refusal: 'Please choose a PNG, JPG, or WebP image.' };
}
