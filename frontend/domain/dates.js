const storedTimestamp = /^(\d{4})-(\d{2})-(\d{2})[ T](\d{2}):(\d{2}):(\d{2})(?:\.\d+)?Z?$/;

// A timestamp as the database writes it ("2024-03-17 20:15:00", UTC) as the moment it names, or null.
// Read by hand: engines disagree on whether a text without a zone is local time, UTC or invalid.
export function parseStoredTimestamp(text) {
  const parts = storedTimestamp.exec(String(text ?? ''));
  if (!parts) return null;
  const [year, month, day, hour, minute, second] = parts.slice(1).map(Number);
  const moment = new Date(Date.UTC(year, month - 1, day, hour, minute, second));
  return moment.getUTCMonth() === month - 1 && moment.getUTCDate() === day ? moment : null;
}

// One formatter for every date shown, made at the first use: making one per date, as toLocaleDateString
// does, costs far more than the formatting when a list shows a hundred of them.
let userDateFormat = null;

// The local calendar date of a stored timestamp in the user's date format; a text that is no timestamp
// is shown as it is.
export function formatStoredDate(text) {
  const moment = parseStoredTimestamp(text);
  if (!moment) return String(text ?? '');
  userDateFormat ??= new Intl.DateTimeFormat();
  return userDateFormat.format(moment);
}

// The local calendar date of a moment as an ISO date (year-month-day), e.g. today for a date field.
export function localIsoDate(moment = new Date()) {
  const pad = (number, width = 2) => String(number).padStart(width, '0');
  return `${pad(moment.getFullYear(), 4)}-${pad(moment.getMonth() + 1)}-${pad(moment.getDate())}`;
}
