// The requests of the job forms (intake, add customer, edit job, outsourced work), built from a form's fields
// as name and text pairs (the entries of its FormData, which leave out disabled fields).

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

// UpdateJobRequest from the edit form. The back end stores none for an absent field, and the form has no
// field for the add-to-invoice text (the preset of the job's billing document), so the loaded text goes back
// unchanged: leaving it out would erase it on every edit.
export function updateJobRequest(entries, job) {
  const { estimatedCost, ...fields } = filledFields(entries);
  const request = { ...fields, jobId: job.id };
  if (estimatedCost !== undefined) request.estimatedCostMinor = rupeesToMinor(estimatedCost);
  if (typeof job.addToInvoice === 'string') request.addToInvoice = job.addToInvoice;
  return request;
}

// NewOutsourceRecord from the outsourced-work form: the required texts as typed, the optional returned date
// and notes only when filled, the charge in paise.
export function outsourceRequest(entries, jobId) {
  const { returnedAt = '', notes = '', charge, ...fields } = Object.fromEntries(entries);
  const request = { jobId, ...fields, chargeMinor: rupeesToMinor(charge) };
  if (returnedAt !== '') request.returnedAt = returnedAt;
  if (notes !== '') request.notes = notes;
  return request;
}
