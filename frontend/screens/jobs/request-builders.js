// The requests of the intake and add-customer forms, built from a form's fields as name and text pairs (the
// entries of its FormData, which leave out disabled fields).

// The fields whose text is not blank, each with its text as typed. A field left out is absent from the
// request, so the back end holds nothing for it, or names a required one as missing.
const filledFields = (entries) => Object.fromEntries(entries.filter(([, text]) => String(text).trim() !== ''));

// Rupees as the cost field holds them, in paise, rounded to the nearest paisa (halves up): the rounding also
// absorbs the error of the product in floating point (19.99 × 100 is 1998.9999…).
export const rupeesToMinor = (text) => Math.round(Number(text) * 100);

// NewJobRequest: the estimated cost travels in paise as estimatedCostMinor; the form sends no status.
export function newJobRequest(entries) {
  const { estimatedCost, ...request } = filledFields(entries);
  if (estimatedCost !== undefined) request.estimatedCostMinor = rupeesToMinor(estimatedCost);
  return request;
}

// NewCustomerRequest.
export const newCustomerRequest = (entries) => filledFields(entries);
