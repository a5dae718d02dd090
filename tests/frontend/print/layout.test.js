import assert from 'node:assert/strict';
import { test } from 'node:test';
import { layoutElement, parseLayout } from '../../../frontend/print/layout-document.js';
import { renderLayout } from '../../../frontend/print/layout-render.js';
import { itemCell } from '../../../frontend/print/item-table.js';
import { printFontFamily } from '../../../frontend/print/print-style.js';
import { markupShape, markupSkeleton, markupText } from './markup-shape.js';

const documentText = (elements, sheet = {}) => JSON.stringify({ width: 210, height: 148, ...sheet, elements });

const styleOf = (element) =>
  Object.fromEntries(
    (element.attributes.style ?? '')
      .split(';')
      .filter(Boolean)
      .map((declaration) => {
        const colon = declaration.indexOf(':');
        return [declaration.slice(0, colon), declaration.slice(colon + 1)];
      }),
  );

// The drawn boxes of a one-sheet rendering: the sheet's children.
function drawn(text, fields = {}, items = [], compact = false) {
  const shape = markupShape(renderLayout(text, fields, items, compact));
  return { sheet: shape[0], all: shape };
}

test('a document is valid when it is JSON of an object with a list of elements and a positive sheet size', () => {
  const cases = [
    [documentText([]), true],
    [documentText([{ type: 'mystery', extra: 1 }, null, 7]), true],
    [JSON.stringify({ width: 0.01, height: 1e6, elements: [] }), true],
    ['not json', false],
    ['', false],
    ['null', false],
    ['[]', false],
    ['"text"', false],
    [JSON.stringify({ width: 210, height: 148 }), false],
    [JSON.stringify({ width: 210, height: 148, elements: {} }), false],
    [documentText([], { width: 0 }), false],
    [documentText([], { height: -148 }), false],
    [documentText([], { width: '210' }), false],
    [documentText([], { height: null }), false],
    ['{"width": 1e999, "height": 148, "elements": []}', false],
    // Fields inherited from elsewhere are not the document's own.
    ['{"__proto__": {"elements": []}, "width": 210, "height": 148}', false],
  ];
  for (const [text, valid] of cases) assert.equal(parseLayout(text) !== null, valid, text);
  assert.equal(parseLayout(undefined), null);
  assert.equal(renderLayout('not json', {}, []), '');
});

test('element fields out of bounds or of the wrong kind take their bounds or defaults', () => {
  const defaults = layoutElement({});
  assert.deepEqual(
    { ...defaults },
    {
      type: 'text',
      x: 0,
      y: 0,
      w: 10,
      h: 5,
      content: '',
      field: null,
      font: 'Arial',
      fontSize: 11,
      style: 'regular',
      color: '#172033',
      fill: 'transparent',
      borderColor: '#222',
      borderWidth: 1,
      align: 'left',
      rows: 5,
      horizontalLines: true,
      headers: [],
      columnWidths: [],
    },
  );
  const cases = [
    [
      { w: 0, h: -4 },
      { w: 0.2, h: 0.2 },
    ],
    [
      { x: '12', y: null, w: '30' },
      { x: 0, y: 0, w: 10 },
    ],
    [{ fontSize: 4 }, { fontSize: 6 }],
    [{ fontSize: 'big' }, { fontSize: 11 }],
    [{ borderWidth: -2 }, { borderWidth: 0 }],
    [
      { color: 'red', fill: 'url(x)', borderColor: '#12' },
      { color: '#172033', fill: 'transparent', borderColor: '#222' },
    ],
    [
      { color: '#AbC', fill: '#11223344', borderColor: '#000000' },
      { color: '#AbC', fill: '#11223344', borderColor: '#000000' },
    ],
    [
      { style: 'BOLD', align: 'justify' },
      { style: 'regular', align: 'left' },
    ],
    [
      { style: 'italic', align: 'right' },
      { style: 'italic', align: 'right' },
    ],
    [
      { field: '', content: 5 },
      { field: null, content: '' },
    ],
    [{ type: 7 }, { type: 'text' }],
    [{ font: 'Times New Roman' }, { font: 'Times New Roman' }],
    [{ font: "'Noto Sans', Arial" }, { font: "'Noto Sans', Arial" }],
    [{ font: 'Arial;color:red' }, { font: 'Arial' }],
    [{ font: 'Arial"><script>' }, { font: 'Arial' }],
    [{ font: 'A'.repeat(65) }, { font: 'Arial' }],
    [{ font: '   ' }, { font: 'Arial' }],
    [{ type: 'table', rows: 1e9 }, { rows: 200 }],
    [{ type: 'table', rows: -3 }, { rows: 0 }],
    [{ type: 'table', rows: 7.9 }, { rows: 7 }],
    [{ type: 'table', rows: '9' }, { rows: 5 }],
    [{ type: 'table', horizontalLines: 'no' }, { horizontalLines: true }],
    [{ type: 'table', horizontalLines: false }, { horizontalLines: false }],
  ];
  for (const [raw, expected] of cases) {
    const element = layoutElement(raw);
    for (const [key, value] of Object.entries(expected)) assert.deepEqual(element[key], value, JSON.stringify(raw));
  }
  assert.deepEqual(layoutElement(null), defaults);
  assert.deepEqual(layoutElement([1, 2]), defaults);
});

test('a table uses its column widths only with one finite number per header', () => {
  const widths = (raw) => layoutElement({ type: 'table', content: 'A|B|C', ...raw }).columnWidths;
  const equal = Array(3).fill(100 / 3);
  assert.deepEqual(widths({ columnWidths: [20, 30, 50] }), [20, 30, 50]);
  assert.deepEqual(widths({ columnWidths: [20, 30] }), equal);
  assert.deepEqual(widths({ columnWidths: [20, '30', 50] }), equal);
  assert.deepEqual(widths({ columnWidths: [20, null, 50] }), equal);
  assert.deepEqual(widths({ columnWidths: 'wide' }), equal);
  assert.deepEqual(layoutElement({ type: 'table' }).headers, [
    'No',
    'Description',
    'HSN',
    'Qty',
    'Rate',
    'GST',
    'Total',
  ]);
  const seven = layoutElement({ type: 'table', columnWidths: [10, 10, 10, 10, 10, 10] });
  assert.deepEqual(seven.columnWidths, Array(7).fill(100 / 7));
});

test('elements are drawn in millimetres inside a sheet of the document size, in document order', () => {
  const text = documentText(
    [
      { type: 'text', x: 10, y: 30, w: 45, h: 6, content: 'Hello', fontSize: 13, style: 'bold', align: 'right' },
      { type: 'line', x: 10, y: 54.5, w: 176, h: 0.5, borderWidth: 2, borderColor: '#123456' },
      { type: 'vline', x: 66, y: 54.5, w: 0, h: 36.5 },
      { type: 'box', x: 15, y: 47.5, w: 180, h: 50, fill: '#eeeeee' },
      { type: 'image', field: 'customer.name', x: 1, y: 2 },
      { type: 'text', field: 'business.tagline', align: 'left', style: 'italic' },
    ],
    { orientation: 'landscape' },
  );
  const { sheet, all } = drawn(text, { 'customer.name': 'Anita', 'business.tagline': 'Repairs' });
  assert.equal(sheet.attributes.class, 'custom-print-sheet landscape');
  assert.deepEqual(styleOf(sheet), { width: '210mm', height: '148mm', '--sheet-height': '148mm' });
  const boxes = all.slice(1);
  assert.deepEqual(
    boxes.map((box) => box.attributes.class),
    [
      'custom-print-text',
      'custom-print-line',
      'custom-print-line',
      'custom-print-box',
      'custom-print-text',
      'custom-print-text',
    ],
  );
  assert.deepEqual(styleOf(boxes[0]), {
    left: '10mm',
    top: '30mm',
    width: '45mm',
    height: '6mm',
    'font-size': '13px',
    'font-weight': '700',
    'text-align': 'right',
    color: '#172033',
    background: 'transparent',
    'font-family': '"Arial", "Liberation Sans", var(--script-fonts), sans-serif',
  });
  assert.equal(styleOf(boxes[1])['border-top'], '2px solid #123456');
  assert.equal(styleOf(boxes[2])['border-left'], '1px solid #222');
  assert.equal(styleOf(boxes[2]).width, '0.2mm');
  assert.deepEqual([styleOf(boxes[3]).border, styleOf(boxes[3]).background], ['1px solid #222', '#eeeeee']);
  // An image element bound to a text field is a text box; the tagline is always centred.
  assert.equal(styleOf(boxes[5])['text-align'], 'center');
  assert.equal(styleOf(boxes[5])['font-style'], 'italic');
  assert.equal(
    markupText(renderLayout(text, { 'customer.name': 'Anita', 'business.tagline': 'Repairs' }, [])),
    'Hello Anita Repairs',
  );
  assert.equal(
    drawn(documentText([], { orientation: 'upside-down' })).sheet.attributes.class,
    'custom-print-sheet portrait',
  );
});

test('a bound field wins over the content; only the dictionary’s own keys are bindings', () => {
  const element = (field) => ({ field, content: 'Hello' });
  const render = (field, fields) => markupText(renderLayout(documentText([element(field)]), fields, []));
  assert.equal(render('customer.name', { 'customer.name': 'Anita\nRao' }), 'Anita\nRao');
  assert.equal(render(null, { 'customer.name': 'Anita' }), 'Hello');
  assert.equal(render('customer.name', {}), '');
  assert.equal(render('customer.name', { 'customer.name': '' }), '');
  for (const field of ['constructor', 'toString', '__proto__', 'hasOwnProperty'])
    assert.equal(render(field, {}), '', field);
  const dictionary = JSON.parse('{"__proto__": "from a file"}');
  assert.equal(render('__proto__', dictionary), 'from a file');
});

test('values and document fields holding markup come out as text, with no element or attribute of their own', () => {
  const markup = "\"><img src=x onerror=alert(1)><b a='1'>&amp;</b>";
  const hostile = [
    { type: 'text', content: markup, font: markup, color: markup, fill: markup, id: markup },
    { type: 'text', field: 'customer.name', fontSize: markup, align: markup, style: markup },
    { type: markup, content: markup },
    { type: 'box', borderColor: markup, borderWidth: markup },
    {
      type: 'table',
      content: `No|${markup}|Qty`,
      columnWidths: [markup, 10, 10],
      rowHeights: [markup],
      headerHeight: markup,
      font: markup,
    },
    { type: 'text', field: 'business.logo' },
    { type: 'text', field: 'payment.qr' },
  ];
  const benign = JSON.parse(JSON.stringify(hostile).replaceAll(JSON.stringify(markup).slice(1, -1), 'plain'));
  const hostileItem = { item: markup, serial: markup, hsn: markup, qty: 1, rateMinor: 1, gstMinor: 0, totalMinor: 1 };
  const benignItem = { ...hostileItem, item: 'plain', serial: 'plain', hsn: 'plain' };
  const fields = (value) => ({
    'customer.name': value,
    'business.logo': `data:image/png;base64,AAAA" onload="alert(1)`,
    'payment.qr': `javascript:alert(1)`,
    'document.terms': value,
  });
  const rendered = renderLayout(documentText(hostile), fields(markup), [hostileItem]);
  const baseline = renderLayout(documentText(benign), fields('plain'), [benignItem]);
  assert.deepEqual(markupSkeleton(rendered), markupSkeleton(baseline));
  // The markup shows as the text it is; images that are no image data show nothing.
  assert.ok(markupText(rendered).includes(markup));
  assert.equal(
    markupShape(rendered).some((element) => element.tag === 'img'),
    false,
  );
  // Nothing of the hostile values reached a style but what the rules let through.
  for (const element of markupShape(rendered))
    assert.doesNotMatch(element.attributes.style ?? '', /onerror|<|>|alert|url\(/, element.tag);
});

test('image fields show only image data: the logo leaves its box empty, the QR code draws nothing', () => {
  const text = documentText([
    { type: 'text', field: 'business.logo', x: 10, y: 10, w: 30, h: 20 },
    { type: 'image', field: 'payment.qr', x: 105, y: 120, w: 19, h: 19 },
  ]);
  const png = 'data:image/png;base64,iVBORw0KGgo=';
  const images = (fields) =>
    markupShape(renderLayout(text, fields, []))
      .slice(1)
      .map((element) => [element.attributes.class, element.tag, element.attributes.src, element.attributes.alt]);
  assert.deepEqual(images({ 'business.logo': png, 'payment.qr': png }), [
    ['custom-print-image custom-print-logo', 'div', undefined, undefined],
    [undefined, 'img', png, 'Business logo'],
    ['custom-print-image custom-print-qr', 'div', undefined, undefined],
    [undefined, 'img', png, 'Payment QR code'],
  ]);
  for (const value of ['', 'https://example.com/qr.png', 'data:image/svg+xml;base64,PHN2Zz4=', 'data:image/png,raw'])
    assert.deepEqual(images({ 'business.logo': value, 'payment.qr': value }), [
      ['custom-print-image custom-print-logo', 'div', undefined, undefined],
    ]);
});

test('the terms page follows the sheet when terms exist and no element shows them', () => {
  const withTerms = documentText([{ field: 'document.terms' }]);
  const without = documentText([{ field: 'customer.name' }]);
  const appendix = (text, terms) =>
    markupShape(renderLayout(text, { 'document.terms': terms }, [])).filter(
      (element) => element.attributes.class === 'document-terms-appendix',
    ).length;
  assert.equal(appendix(without, 'No refunds.\nKeep the receipt.'), 1);
  assert.equal(appendix(without, ''), 0);
  assert.equal(appendix(withTerms, 'No refunds.'), 0);
  assert.match(markupText(renderLayout(without, { 'document.terms': 'A & B\nC' }, [])), /Terms & Conditions A & B\nC$/);
});

const line = {
  item: 'Battery',
  serial: 'SN1\nSN2',
  hsn: '8507',
  qty: 2,
  priceMinor: 118000,
  discountMinor: 4000,
  rateMinor: 50000,
  gstMinor: 34000,
  totalMinor: 228000,
};

test('each table cell is chosen by its header, the first matching rule winning', () => {
  const cases = [
    ['Item Description', 'Battery'],
    ['item', 'Battery'],
    [' ITEM ', 'Battery'],
    ['Items', ''],
    ['SL Number', 'SN1\nSN2'],
    ['Serial', 'SN1\nSN2'],
    ['HSN', '8507'],
    ['HSN Code', ''],
    ['Qty', '2'],
    ['Quantity sold', '2'],
    ['Discount', '₹40.00'],
    ['Price', '₹1,180.00'],
    ['MRP', '₹1,180.00'],
    ['Net rate', '₹970.00'],
    ['Rate', '₹500.00'],
    ['CGST', '₹170.00'],
    ['SGST amount', '₹170.00'],
    ['IGST', '₹340.00'],
    ['GST', '₹340.00'],
    ['GST Amt', '₹340.00'],
    ['GST %', '17.53%'],
    ['GST%', ''],
    ['Net Value', '₹1,940.00'],
    ['Total', '₹2,280.00'],
    ['Amount', '₹2,280.00'],
    ['No', '3'],
    ['Line number', '3'],
    ['Remarks', ''],
  ];
  const cell = (header, item = line) => markupText(itemCell(header, item, 2));
  for (const [header, expected] of cases) assert.equal(cell(header), expected, header);
  // Without a price the price is the total over the quantity; a GST-free line is 0.00 %.
  assert.equal(cell('Price', { ...line, priceMinor: undefined }), '₹1,140.00');
  assert.equal(cell('GST %', { ...line, gstMinor: 0, totalMinor: 0 }), '0.00%');
});

test('a stored line with a quantity of 0, below 0 or none prints no NaN or Infinity', () => {
  const headers = ['Qty', 'Price', 'Discount', 'Net rate', 'Rate', 'GST', 'Total', 'GST %'];
  for (const qty of [0, -2, undefined, null, '3', Number.NaN]) {
    const item = { item: 'Cable', qty, discountMinor: 500, rateMinor: 1000, gstMinor: 180, totalMinor: 1180 };
    for (const header of headers) {
      for (const variant of [item, { ...item, priceMinor: 1500 }]) {
        const text = markupText(itemCell(header, variant, 0));
        assert.doesNotMatch(text, /NaN|Infinity|∞/, `${header} with qty ${qty}`);
      }
    }
    assert.equal(markupText(itemCell('Discount', item, 0)), '', `qty ${qty}`);
    assert.equal(markupText(itemCell('Net rate', item, 0)), '', `qty ${qty}`);
  }
});

test('a table shows its lines and empty rows up to its row count, or one empty row when compact', () => {
  const items = [line, line, line];
  const rows = (element, compact = false) => {
    const shape = markupShape(
      renderLayout(documentText([{ type: 'table', content: 'No|Item|Qty', ...element }]), {}, items, compact),
    );
    return shape.filter((node) => node.tag === 'tr').map((node) => node.attributes.class ?? 'head');
  };
  const body = (filled, empty) => ['head', ...Array(filled).fill('item-row'), ...Array(empty).fill('empty-row')];
  assert.deepEqual(rows({}), body(3, 2));
  assert.deepEqual(rows({ rows: 2 }), body(3, 0));
  assert.deepEqual(rows({ rows: 8 }), body(3, 5));
  assert.deepEqual(rows({ horizontalLines: false }), body(3, 1));
  assert.deepEqual(rows({}, true), body(3, 1));
  assert.deepEqual(rows({ rows: 1e9 }), body(3, 197));
  const numbers = markupText(renderLayout(documentText([{ type: 'table', content: 'No|Item|Qty' }]), {}, items));
  assert.match(numbers, /^No Item Qty 1 Battery 2 2 Battery 2 3 Battery 2$/);
});

test('a family name is followed by its installed twin of the same metrics, then the fonts of the scripts of India', () => {
  const scripts = 'var(--script-fonts)';
  const cases = [
    ['Arial', `"Arial", "Liberation Sans", ${scripts}, sans-serif`],
    ['Georgia', `"Georgia", "Liberation Serif", ${scripts}, sans-serif`],
    ['Tahoma', `"Tahoma", "Liberation Sans", ${scripts}, sans-serif`],
    ['calibri', `"calibri", "Carlito", ${scripts}, sans-serif`],
    ["'Times New Roman', serif", `"Times New Roman", "Liberation Serif", ${scripts}, serif, sans-serif`],
    ['monospace', `"Liberation Sans", ${scripts}, monospace, sans-serif`],
    ['Comic Sans MS', `"Comic Sans MS", "Liberation Sans", ${scripts}, sans-serif`],
    ["O'Neil Script", `"O'Neil Script", "Liberation Sans", ${scripts}, sans-serif`],
  ];
  for (const [font, family] of cases) assert.equal(printFontFamily(font), family, font);
});

test('the CGST and SGST columns add up to each line’s GST and to the halves of the tax', () => {
  const text = documentText([{ type: 'table', content: 'Item|CGST|SGST|GST' }]);
  const items = [1001, 4119, 3, 18572].map((gstMinor, index) => ({
    item: `L${index}`,
    qty: 1,
    gstMinor,
    totalMinor: 99999,
  }));
  const rows = markupText(renderLayout(text, {}, items))
    .split(/(?=L\d)/)
    .slice(1)
    .map((row) => row.trim());
  // The first odd line gives its odd paisa to CGST, the next one to SGST: CGST 11848 − SGST 11847 as the
  // document's fields print the tax of 23695.
  assert.deepEqual(rows, [
    'L0 ₹5.01 ₹5.00 ₹10.01',
    'L1 ₹20.59 ₹20.60 ₹41.19',
    'L2 ₹0.02 ₹0.01 ₹0.03',
    'L3 ₹92.86 ₹92.86 ₹185.72',
  ]);
});
