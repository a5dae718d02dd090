// The outsourced-work review: the charge and wording it offers for a job's records, the record it leaves in
// the session for the sale screen, and the service line that screen makes of it. The record's session key is
// named here only: the review writes it, the job dialog asks whether it is there, the sale reads and drops it.

const reviewKey = (jobId) => `outsource-invoice-${jobId}`;

const joined = (texts) =>
  texts
    .map((text) => String(text ?? '').trim())
    .filter((text) => text !== '')
    .join('; ');

// records: OutsourceRecord list. The note is preset to each record's notes, or its item where it has none.
export function reviewOf(records) {
  return {
    charge: records.reduce((sum, record) => sum + (record.chargeMinor ?? 0), 0),
    details: joined(records.map((record) => record.itemDescription)),
    presetNote: joined(
      records.map((record) => (String(record.notes ?? '').trim() ? record.notes : record.itemDescription)),
    ),
  };
}

// The stored record: { charge, note, details }.
export function reviewRecord(review, note) {
  return { charge: review.charge, note: String(note ?? '').trim(), details: review.details };
}

// The item text of the service line: the details, with the note after " — " when it adds something.
export function serviceLineItem({ details, note }) {
  let text = details;
  if (details === '') text = note;
  else if (note !== '' && note !== details) text = `${details} — ${note}`;
  return text === '' ? 'Service' : `Service - ${text}`;
}

export function keepReview(storage, jobId, record) {
  storage.setItem(reviewKey(jobId), JSON.stringify(record));
}

// Whether a review was left for the job at all, readable or not.
export const hasReview = (storage, jobId) => storage.getItem(reviewKey(jobId)) !== null;

// Once the job's sale is saved, the review has been billed.
export function dropReview(storage, jobId) {
  storage.removeItem(reviewKey(jobId));
}

// The record left for a job, or null when there is none or it cannot be read.
export function readReview(storage, jobId) {
  try {
    const value = JSON.parse(storage.getItem(reviewKey(jobId)) ?? 'null');
    return value && Number.isSafeInteger(value.charge) ? value : null;
  } catch {
    return null;
  }
}
