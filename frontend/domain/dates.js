const storedTimestamp = /^(\d{4})-(\d{2})-(\d{2})[ T](\d{2}):(\d{2}):(\d{2})(?:\.\d+)?Z?$/;
const isoDate = /^(\d{4})-(\d{2})-(\d{2})$/;

// A timestamp as the database writes it ("2024-03-17 20:15:00", UTC) as the moment it names, or null.
// Read by hand: engines disagree on whether a text without a zone is local time, UTC or invalid.
export function parseStoredTimestamp(text) {
  const parts = storedTimestamp.exec(String(text ?? ''));
  if (!parts) return null;
  const [year, month, day, hour, minute, second] = parts.slice(1).map(Number);
  const moment = new Date(Date.UTC(year, month - 1, day, hour, minute, second));
  return moment.getUTCMonth() === month - 1 && moment.getUTCDate() === day ? moment : null;
}

const pad = (number, width = 2) => String(number).padStart(width, '0');

// Dates are shown day first (16/12/2026) whatever the computer's locale says: made by hand, since the
// default locale of the engine follows the system's, which is rarely Indian.
const dayFirst = (year, month, day) => `${pad(day)}/${pad(month)}/${pad(year, 4)}`;

// The local calendar date of a moment, day first.
export function formatDate(moment) {
  return dayFirst(moment.getFullYear(), moment.getMonth() + 1, moment.getDate());
}

// The local calendar date of a stored timestamp, day first; a text that is no timestamp is shown as it is.
export function formatStoredDate(text) {
  const moment = parseStoredTimestamp(text);
  return moment ? formatDate(moment) : String(text ?? '');
}

// A stored timestamp as the local date and time it names, written as the database writes one
// ("2026-12-01 00:30:00"), so that a spreadsheet shows the day the document printed; any other value (an
// absent one, a text that is no timestamp) as it is.
export function localTimestampText(text) {
  const moment = parseStoredTimestamp(text);
  if (!moment) return text;
  const time = [moment.getHours(), moment.getMinutes(), moment.getSeconds()].map((part) => pad(part)).join(':');
  return `${localIsoDate(moment)} ${time}`;
}

// An ISO date as the page exchanges it ("2026-12-16"), day first; any other text is shown as it is.
export function formatIsoDate(text) {
  const parts = isoDate.exec(String(text ?? ''));
  return parts ? dayFirst(parts[1], parts[2], parts[3]) : String(text ?? '');
}

// One formatter for every time shown, made at the first use: making one per time, as toLocaleString does,
// costs far more than the formatting when a list shows a hundred of them.
let indianTime = null;

// The local date and time of a moment, day first, the time as Indian English writes it ("16/12/2026, 8:15 pm").
export function formatDateTime(moment) {
  indianTime ??= new Intl.DateTimeFormat('en-IN', { hour: 'numeric', minute: '2-digit' });
  return `${formatDate(moment)}, ${indianTime.format(moment)}`;
}

// The local calendar date of a moment as an ISO date (year-month-day), e.g. today for a date field.
export function localIsoDate(moment = new Date()) {
  return `${pad(moment.getFullYear(), 4)}-${pad(moment.getMonth() + 1)}-${pad(moment.getDate())}`;
}
