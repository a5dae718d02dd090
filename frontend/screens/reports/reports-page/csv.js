// CSV text for the owner's spreadsheet: every field quoted (numbers and empty values too), CR LF between
// rows and none after the last, and a byte-order mark first so a spreadsheet reads the text as UTF-8.
// Nothing is prefixed against formulas: the cells are the owner's own records, and a phone number such as
// "+91 98765 43210" or an amount such as "-50" must stay exactly as typed.

const byteOrderMark = '\uFEFF';

function fieldText(value) {
  if (value === null || value === undefined) return '';
  return String(value);
}

const quoted = (value) => `"${fieldText(value).replaceAll('"', '""')}"`;

// `rows` is a list of lists of values, the header row first.
export function csvText(rows) {
  return byteOrderMark + rows.map((row) => row.map(quoted).join(',')).join('\r\n');
}
