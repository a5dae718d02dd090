// The terms printed on a document of a kind ("delivery", "job", "estimate", "tax_invoice", "invoice",
// "proforma"): the first of its settings that is not empty, else an empty text.
export function termsForDocument(settings, kind) {
  const keysByKind = {
    delivery: ['delivery_report_terms'],
    job: ['service_disclaimer'],
    estimate: ['estimate_terms', 'service_disclaimer'],
    tax_invoice: ['gst_invoice_terms', 'invoice_terms', 'service_disclaimer'],
  };
  const keys = Object.hasOwn(keysByKind, kind) ? keysByKind[kind] : ['invoice_terms', 'service_disclaimer'];
  for (const key of keys) if (settings[key]) return settings[key];
  return '';
}
