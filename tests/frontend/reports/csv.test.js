import assert from 'node:assert/strict';
import { test } from 'node:test';
import { formatStoredDate } from '../../../frontend/domain/dates.js';
import { rupeesPlain } from '../../../frontend/domain/money.js';
import { csvText } from '../../../frontend/screens/reports/reports-page/csv.js';
import {
  csvRows,
  customerReport,
  outsourceReport,
  salesReport,
  serviceReport,
} from '../../../frontend/screens/reports/reports-page/report-tables.js';

// Stored times are UTC; the sheets print, and the reports count, Kolkata's local day.
process.env.TZ = 'Asia/Kolkata';

// A reader as strict as a spreadsheet's: quoted fields only, "" inside a field is one quote, and a line end
// inside quotes belongs to the field. Gives the rows and whether the text began with the byte-order mark.
function parseCsv(text) {
  const bom = text.startsWith('\uFEFF');
  const rows = [[]];
  let at = bom ? 1 : 0;
  while (at < text.length) {
    assert.equal(text[at], '"', `field at ${at} is not quoted`);
    let field = '';
    at += 1;
    for (;;) {
      const quote = text.indexOf('"', at);
      assert.notEqual(quote, -1, 'unterminated field');
      field += text.slice(at, quote);
      if (text[quote + 1] === '"') {
        field += '"';
        at = quote + 2;
      } else {
        at = quote + 1;
        break;
      }
    }
    rows.at(-1).push(field);
    if (text.startsWith(',', at)) at += 1;
    else if (text.startsWith('\r\n', at)) {
      at += 2;
      assert.ok(at < text.length, 'a line end after the last row');
      rows.push([]);
    } else assert.equal(at, text.length, `stray character at ${at}`);
  }
  return { bom, rows };
}

test('CSV fields: every one quoted, quotes doubled, line breaks kept inside, null and absent as empty', () => {
  const cases = [
    ['plain', 'Anita', '"Anita"'],
    ['comma, quote and line break', 'Rao, "A"\r\nline two\nthree', '"Rao, ""A""\r\nline two\nthree"'],
    ['null', null, '""'],
    ['absent', undefined, '""'],
    ['empty text', '', '""'],
    ['number', 2.5, '"2.5"'],
    ['zero', 0, '"0"'],
    ['a phone number stays as typed', '+91 98765 43210', '"+91 98765 43210"'],
    ['a formula-like text is not prefixed', '=SUM(A1)', '"=SUM(A1)"'],
  ];
  for (const [name, value, field] of cases) assert.equal(csvText([[value]]), `\uFEFF${field}`, name);
});

test('CSV rows: byte-order mark first, CR LF between rows and none after the last', () => {
  const text = csvText([
    ['Customer', 'Phone'],
    ['A', '1'],
    ['B', '2'],
  ]);
  assert.equal(text, '\uFEFF"Customer","Phone"\r\n"A","1"\r\n"B","2"');
  assert.equal(csvText([]), '\uFEFF');
});

test('amounts go out as rupees in shortest decimal form, exact for large amounts', () => {
  const cases = [
    [2550, '25.5'],
    [0, '0'],
    [-50, '-0.5'],
    [100, '1'],
    [12350, '123.5'],
    [1999, '19.99'],
    [5, '0.05'],
    [-12345, '-123.45'],
    [null, '0'],
    [900719925474099, '9007199254740.99'],
  ];
  for (const [minor, rupees] of cases) assert.equal(rupeesPlain(minor), rupees, String(minor));
});

test('a service report CSV reads back field for field, notes with their line breaks included', () => {
  const job = {
    jobId: 7,
    jobNumber: 'JOB-00007',
    receivedAt: '2024-03-05 10:00:00',
    customerName: 'Rao, "Anita"',
    phone: '+91 98765 43210',
    device: 'Dell Inspiron Laptop',
    status: 'waiting_parts',
    technician: null,
    serviceSource: 'outsourced',
    outsourceVendor: 'Chip Lab',
    outsourceCostMinor: 2550,
    invoiceTotalMinor: 0,
    paymentStatus: null,
    internalServiceNotes: 'first\n---\nsecond',
  };
  const { bom, rows } = parseCsv(csvText(csvRows(serviceReport, [job])));
  assert.ok(bom);
  assert.deepEqual(rows, [
    serviceReport.header,
    [
      'JOB-00007',
      '2024-03-05 15:30:00',
      'Rao, "Anita"',
      '+91 98765 43210',
      'Dell Inspiron Laptop',
      'waiting_parts',
      '',
      'outsourced',
      'Chip Lab',
      '25.5',
      '0',
      '',
      'first\n---\nsecond',
    ],
  ]);
});

test('every stored time goes out as the local date and time its sheet prints', () => {
  // 00:30 on 1 December in Kolkata is 19:00 on 30 November in UTC.
  const stored = '2026-11-30 19:00:00';
  const local = '2026-12-01 00:30:00';
  const invoice = { invoiceNumber: 'INV-00001', issuedAt: stored, customerName: 'Asha', customerGstin: null };
  const customer = { name: 'Asha', phone: '1', email: null, visitCount: 1, lastVisitAt: stored, totalSpentMinor: 0 };
  const record = { jobNumber: 'JOB-1', sentAt: '2026-11-30', returnedAt: null, chargeMinor: 0, paidAt: stored };
  const cases = [
    [salesReport, invoice, 'Date'],
    [customerReport, customer, 'Last visit'],
    [outsourceReport, record, 'Paid at'],
  ];
  for (const [report, value, header] of cases) {
    const [titles, row] = csvRows(report, [value]);
    assert.equal(row[titles.indexOf(header)], local, report.file);
  }
  assert.equal(formatStoredDate(stored), '01/12/2026', 'the sheet prints the same day');
  // An entered date and an absent time go out as they are.
  const [titles, row] = csvRows(outsourceReport, [{ ...record, paidAt: null }]);
  assert.deepEqual([row[titles.indexOf('Sent')], row[titles.indexOf('Paid at')]], ['2026-11-30', null]);
});
