// The outsourced-work review: the charge and wording it offers for a job's records, the record it leaves in
// the session for the sale screen (`domain/outsource-review.js`), and the service line that screen makes of it.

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
