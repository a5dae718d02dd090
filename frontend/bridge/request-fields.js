// Fields that a request takes from the page at the moment it is sent, from the screen that owns the form:
// the registration form's GST choice for `registerOwner`, the estimate form's GST box for `createEstimate`
// and `updateEstimate`. The screen registers a provider once; the api calls it at each call.

const providers = new Map();

// The requests that take fields from the page, by the name of their request record.
const requestsWithPageFields = new Set(['RegisterOwnerRequest', 'SaveEstimateRequest']);

// `provider` returns an object of the fields as they stand now; a later provider replaces an earlier one.
export function provideRequestFields(record, provider) {
  if (!requestsWithPageFields.has(record)) throw new TypeError(`No request takes fields from the page as "${record}"`);
  if (typeof provider !== 'function') throw new TypeError('A request-field provider must be a function');
  providers.set(record, provider);
}

// The fields now, or an empty object when no screen provides them.
export function requestFields(record) {
  return providers.get(record)?.() ?? {};
}
