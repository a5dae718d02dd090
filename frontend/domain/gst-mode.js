import { defaultGstRateBasisPoints } from './gst-rates.js';

// Whether the business bills with GST: the setting gst_enabled decides when it holds anything; without it,
// a business GSTIN that is not blank does.
export function gstModeEnabled(settings) {
  const flag = settings.gst_enabled;
  if (flag) return ['true', 'yes', '1'].includes(flag.toLowerCase());
  return (settings.business_gstin ?? '').trim() !== '';
}

// The GST rate in per cent a sale is billed at when its row or document names none: the setting
// default_sales_gst_rate, else the default rate.
export function defaultSalesRatePercent(settings) {
  const text = String(settings.default_sales_gst_rate ?? '').trim();
  const rate = Number(text);
  return text === '' || !Number.isFinite(rate) ? defaultGstRateBasisPoints / 100 : rate;
}
