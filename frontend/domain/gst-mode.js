// Whether the business bills with GST: the setting gst_enabled decides when it holds anything; without it,
// a business GSTIN that is not blank does.
export function gstModeEnabled(settings) {
  const flag = settings.gst_enabled;
  if (flag) return ['true', 'yes', '1'].includes(flag.toLowerCase());
  return (settings.business_gstin ?? '').trim() !== '';
}
