import assert from 'node:assert/strict';
import { test } from 'node:test';
import { defaultInvoiceLayoutJson } from '../../../frontend/print/index.js';
import { a5InvoiceModel, renderA5Invoice } from '../../../frontend/screens/billing/invoice/a5-invoice.js';
import { renderA4Invoice } from '../../../frontend/screens/billing/invoice/a4-invoice.js';
import { defaultInvoicePaper } from '../../../frontend/domain/invoice-papers.js';
import { estimateSheet, invoiceSheet, pageRule } from '../../../frontend/screens/billing/invoice/papers.js';
import { markupShape, markupText } from '../print/markup-shape.js';

const png = 'data:image/png;base64,iVBORw0KGgo=';

const line = (number) => ({
  item: `Part ${number}`,
  serial: `SN${number}A\nSN${number}B`,
  hsn: '8517',
  qty: 2,
  priceMinor: 60000,
  discountMinor: 5000,
  rateMinor: 46610,
  gstMinor: 16780,
  totalMinor: 110000,
});

const invoice = (overrides = {}) => ({
  id: 3,
  invoiceNumber: 'INV-00003',
  jobId: 7,
  jobNumber: 'JOB-00007',
  documentType: 'tax_invoice',
  customerName: 'Anita Rao',
  phone: '9876500000',
  address: null,
  customerGstin: null,
  placeOfSupply: null,
  description: 'Screen replacement',
  subtotalMinor: 100000,
  discountMinor: 10000,
  roundOffMinor: -20,
  taxMinor: 16200,
  totalMinor: 106180,
  taxRateBasisPoints: 1800,
  paymentStatus: 'unpaid',
  issuedAt: '2024-03-17 20:15:00',
  ...overrides,
});

const itemRows = (markup, tableClass) => {
  const shape = markupShape(markup);
  const start = shape.findIndex((element) => element.tag === 'table' && element.attributes.class === tableClass);
  assert.notEqual(start, -1, `no ${tableClass}`);
  return shape.slice(start).filter((element) => element.tag === 'tr');
};

const a5Layout = JSON.stringify({
  width: 210,
  height: 148,
  orientation: 'landscape',
  elements: [
    { type: 'text', field: 'invoice.number', x: 10, y: 10, w: 80, h: 8 },
    { type: 'table', x: 10, y: 40, w: 190, h: 60 },
  ],
});

test('the paper the invoice dialog opens on: A4 only for exactly "a4"', () => {
  const cases = [
    [undefined, 'a5'],
    ['a5-portrait', 'a5'],
    ['thermal-80', 'a5'],
    ['A4', 'a5'],
    ['a4', 'a4'],
  ];
  for (const [value, paper] of cases)
    assert.equal(defaultInvoicePaper({ default_invoice_layout: value }), paper, value);
  assert.equal(pageRule('a5'), '@page{size:A5 landscape;margin:0!important}');
  assert.equal(pageRule('a4'), '@page{size:A4 portrait;margin:0!important}');
});

test('seven lines: the A5 form draws five and its fill row, the A4 form all seven and their sum', () => {
  const lines = Array.from({ length: 7 }, (_, index) => line(index + 1));
  const document = invoice({ description: JSON.stringify(lines) });
  const a5 = renderA5Invoice(document, {}, lines, 'words');
  const a5Rows = itemRows(a5, 'saved-item-table');
  assert.deepEqual(
    a5Rows.map((row) => row.attributes.class ?? 'head'),
    ['head', ...Array(5).fill('invoice-table-row'), 'invoice-table-fill'],
  );
  const a5Text = markupText(a5);
  assert.match(a5Text, /Part 5/);
  assert.doesNotMatch(a5Text, /Part 6/);
  assert.match(a5Text, /SN1A , SN1B/, 'serials on one line, joined by ", "');
  // Price, discount per unit, net rate, GST with its rate and total of a line.
  assert.match(a5Text, /2 ₹600\.00 ₹50\.00 ₹466\.10 ₹167\.80 18\.00% ₹1,100\.00/);

  const a4 = renderA4Invoice(document, {}, lines, 'words');
  assert.equal(itemRows(a4, 'sales-print-table').length, 1 + 7 + 1);
  const a4Text = markupText(a4);
  assert.match(a4Text, /Part 7/);
  assert.match(a4Text, /Total ₹7,700\.00/);
  assert.match(a4Text, /₹167\.80 18\.00%/, 'the GST cell carries its rate');
});

test('a plain-text description prints one row made of the document on each form', () => {
  const document = invoice();
  const a5Text = markupText(renderA5Invoice(document, {}, [], 'words'));
  // The A5 row totals the invoice, round-off included.
  assert.match(a5Text, /1 Screen replacement 1 ₹1,061\.80 ₹0\.00 ₹899\.80 ₹162\.00 18\.00% ₹1,061\.80/);
  const a4Text = markupText(renderA4Invoice(document, {}, [], 'words'));
  // The A4 row totals the taxable amount and the tax; the round-off shows among the totals.
  assert.match(a4Text, /1 Screen replacement 1 ₹1,062\.00/);
  assert.match(a4Text, /Total ₹1,062\.00/);
  assert.match(a4Text, /Discount ₹100\.00 Taxable ₹900\.00 GST ₹162\.00 Round Off -₹0\.20 Grand Total ₹1,061\.80/);
});

// A description the back end keeps as free text (a row without its GST or its total, an element that is no
// object) is taxed at the invoice's rate, so every sheet prints it as its own words on one row at the
// invoice's figures: read as rows, a row without its total printed ₹0.00 with a discount of ₹118.00 and a
// net rate of -₹18.00 under a Grand Total of ₹118.00.
test('a description the back end keeps as free text prints as its words, one row at the invoice’s figures', () => {
  const battery = {
    item: 'Battery',
    serial: '',
    hsn: '8507',
    qty: 1,
    priceMinor: 11800,
    discountMinor: 0,
    rateMinor: 10000,
    gstMinor: 1800,
    totalMinor: 11800,
  };
  const figures = { subtotalMinor: 10000, discountMinor: 0, roundOffMinor: 0, taxMinor: 1800, totalMinor: 11800 };
  const without = (key) => Object.fromEntries(Object.entries(battery).filter(([name]) => name !== key));
  const sheets = [
    ['a4', {}, '1 ₹118.00 ₹0.00 ₹100.00 ₹18.00 18.00% ₹118.00'],
    ['a5', {}, '1 ₹118.00 ₹0.00 ₹100.00 ₹18.00 18.00% ₹118.00'],
    ['a5', { custom_print_invoice_a5: a5Layout }, '1 ₹100.00 ₹0.00 ₹100.00 ₹18.00 ₹118.00'],
  ];
  for (const lines of [[without('totalMinor')], [without('gstMinor')], [battery, 'note'], [battery, null]]) {
    const description = JSON.stringify(lines);
    for (const [paper, settings, row] of sheets) {
      const label = `${paper} ${Object.keys(settings)} ${description}`;
      const text = markupText(invoiceSheet(paper, invoice({ description, ...figures }), settings));
      assert.ok(text.includes(`1 ${description} ${row}`), label);
      assert.doesNotMatch(text, /-₹18\.00|1 Battery/, label);
    }
  }
  // The same row in a list of sale rows prints as that row.
  for (const [paper, settings] of sheets) {
    const text = markupText(
      invoiceSheet(paper, invoice({ description: JSON.stringify([battery]), ...figures }), settings),
    );
    assert.match(text, /1 Battery 8507 1 ₹118\.00 ₹0\.00 ₹100\.00 ₹18\.00 (18\.00% )?₹118\.00/, paper);
    assert.doesNotMatch(text, /\[\{/, paper);
  }
});

// "₹1,23,456.78" or "-₹0.49" in paise.
const paise = (money) => Math.round(Number(money.replace(/[₹,]/g, '')) * 100);

test('the A5 totals and split equal the record; Taxable, Tax and Round Off add up to the Amount Payable', () => {
  const settings = { business_state: 'Kerala' };
  for (const roundOffMinor of [-49, 1, 0]) {
    // Taxable 900.00 and tax 162.01, rounded to whole rupees by the round-off.
    const document = invoice({
      placeOfSupply: 'kerala ',
      taxMinor: 16201,
      roundOffMinor,
      totalMinor: 106201 + roundOffMinor,
    });
    const model = a5InvoiceModel(document, settings, [], 'Words', '');
    const value = (field) => model.find((element) => element.field === field).value;
    assert.deepEqual(['invoice.total', 'invoice.tax_total', 'invoice.tax_split'].map(value), [
      '₹900.00',
      '₹162.01',
      'CGST: ₹81.01 · SGST: ₹81.00',
    ]);
    const printed = ['invoice.total', 'invoice.tax_total', 'invoice.round_off'].map((field) => paise(value(field)));
    assert.equal(printed[2], roundOffMinor);
    assert.equal(printed[0] + printed[1] + printed[2], paise(value('invoice.amount_payable')), `${roundOffMinor}`);
    assert.equal(paise(value('invoice.amount_payable')), document.totalMinor);
  }
});

test('the A5 totals box reads down Discount, Taxable, Tax, Round Off, Amount Payable, each figure beside its label', () => {
  const model = a5InvoiceModel(invoice(), {}, [], 'Words', '');
  const labels = ['discount', 'taxable', 'tax', 'round-off', 'amount-payable'].map((label) =>
    model.find((element) => element.label === label),
  );
  const figures = [
    'invoice.discount',
    'invoice.total',
    'invoice.tax_total',
    'invoice.round_off',
    'invoice.amount_payable',
  ].map((field) => model.find((element) => element.field === field));
  for (const [index, label] of labels.entries()) {
    assert.equal(figures[index].y, label.y, label.value);
    if (index > 0)
      assert.equal(label.y, labels[index - 1].y + labels[index - 1].h, `${label.value} under the row above`);
  }
  assert.deepEqual(
    labels.map((label) => label.value),
    ['Discount', 'Taxable', 'Tax', 'Round Off', 'Amount Payable'],
  );
  assert.ok(figures[4].bold && labels[4].bold);
});

test("the A5 tax invoice carries the buyer's address, each row's rate and the signatory, all 4 mm inside its paper", () => {
  const address = '12 Temple Street, Near Railway Station, Gandhipuram, Coimbatore 641012';
  const lines = [line(1), { ...line(2), gstMinor: 5238, totalMinor: 110000 }];
  const document = invoice({ address, description: JSON.stringify(lines) });
  const model = a5InvoiceModel(document, {}, lines, 'Words', '');
  assert.equal(model.find((element) => element.field === 'customer.address').value, address);
  assert.ok(model.some((element) => element.value === 'Authorised Signatory'));
  const signature = model.find((element) => element.value === 'Authorised Signatory');
  const rule = model.find((element) => element.kind === 'line' && element.y === signature.y);
  assert.ok(rule && rule.x >= signature.x && rule.x + rule.w <= signature.x + signature.w, 'its line over it');
  // Printed 4 mm low on the 210 × 148 mm paper, every element keeps 4 mm from each of its edges.
  for (const element of model) {
    const name = element.field ?? element.label ?? element.kind;
    assert.ok(element.x >= 4 && element.x + element.w <= 206, `${name} across`);
    assert.ok(element.y + 4 >= 4 && element.y + element.h + 4 <= 144, `${name} down`);
  }
  const text = markupText(renderA5Invoice(document, {}, lines, 'Words'));
  assert.match(text, /₹167\.80 18\.00%/);
  assert.match(text, /₹52\.38 5\.00%/);
});

const headers = (markup) => [...String(markup).matchAll(/<th>([^<]*)<\/th>/g)].map(([, header]) => header);

test('a bill without GST says nothing of GST on either form: no GST column, rate note, tax row or buyer GSTIN', () => {
  const cases = [
    // [document type, tax, speaks of GST]
    ['invoice', 0, false],
    ['proforma', 0, false],
    ['proforma', 16200, true],
    ['tax_invoice', 0, true],
    ['tax_invoice', 16200, true],
    ['estimate', 0, true],
  ];
  const lines = [line(1)];
  for (const [documentType, taxMinor, speaks] of cases) {
    const label = `${documentType} with tax ${taxMinor}`;
    const document = invoice({
      documentType,
      taxMinor,
      totalMinor: 90000 + taxMinor - 20,
      customerGstin: '33AAACB1234C1Z5',
      description: JSON.stringify(lines),
    });
    for (const render of [renderA5Invoice, renderA4Invoice]) {
      const markup = render(document, {}, lines, 'Words');
      const text = markupText(markup);
      assert.equal(headers(markup).includes('GST'), speaks, `${label}: the GST column`);
      assert.equal(headers(markup).length, speaks ? 10 : 9, label);
      assert.equal(text.includes('include GST'), speaks, `${label}: the note`);
      assert.equal(text.includes('33AAACB1234C1Z5'), speaks, `${label}: the buyer's GSTIN`);
      assert.equal(/Taxable/.test(text), speaks, `${label}: Taxable`);
      assert.equal(/Net Amount ₹900\.00/.test(text), !speaks, `${label}: Net Amount`);
    }
    // The totals that print add up to the amount payable.
    const model = a5InvoiceModel(document, {}, lines, 'Words', '');
    const labels = model.filter((element) => element.label && element.x === 145).map((element) => element.value);
    assert.deepEqual(
      labels,
      speaks
        ? ['Discount', 'Taxable', 'Tax', 'Round Off', 'Amount Payable']
        : ['Discount', 'Net Amount', 'Round Off', 'Amount Payable'],
      label,
    );
    const figure = (field) => paise(model.find((element) => element.field === field).value);
    const added = figure('invoice.total') + (speaks ? figure('invoice.tax_total') : 0) + figure('invoice.round_off');
    assert.equal(added, figure('invoice.amount_payable'), label);
    const a4Totals = markupText(renderA4Invoice(document, {}, lines, 'Words')).match(
      /Discount ₹[\d,.]+ .*?Grand Total ₹[\d,.]+/,
    );
    assert.equal(a4Totals[0].includes(' GST '), speaks, `${label}: ${a4Totals[0]}`);
  }
});

test("the shop's GSTIN prints with its label only when one is entered, on a bill without GST too", () => {
  const cases = [
    ['', ''],
    ['   ', ''],
    ['32ABCDE1234F1Z5', 'GSTIN: 32ABCDE1234F1Z5'],
  ];
  for (const documentType of ['invoice', 'tax_invoice']) {
    for (const [business_gstin, printed] of cases) {
      const document = invoice({ documentType, taxMinor: 0, customerGstin: '  ' });
      const model = a5InvoiceModel(document, { business_gstin }, [], '', '');
      const value = (field) => model.find((element) => element.field === field).value;
      assert.deepEqual(
        [value('business.gstin'), value('customer.gstin')],
        [printed, ''],
        `${documentType} "${business_gstin}"`,
      );
      const a4 = markupText(renderA4Invoice(document, { business_gstin }, [], ''));
      assert.equal((a4.match(/GSTIN:/g) ?? []).length, printed ? 1 : 0, `${documentType} "${business_gstin}" on A4`);
    }
  }
});

test('each serial number prints whole: the A5 joins a row\'s serials by ", ", the A4 puts each on its line', () => {
  const serials = ['SMS918DSP00000000001', 'LNV65W8A100000000001'];
  const item = { ...line(1), serial: `${serials[0]}\n  ${serials[1]}\n` };
  const document = invoice({ description: JSON.stringify([item]) });
  for (const [render, separator] of [
    [renderA5Invoice, ', '],
    [renderA4Invoice, '<br>'],
  ]) {
    const markup = String(render(document, {}, [item], ''));
    const cell = /<td class="serial-cell" data-fit="text">(.*?)<\/td>/.exec(markup);
    assert.ok(cell, 'the serial cell is fitted to its width');
    assert.equal(
      cell[1],
      serials.map((serial) => `<span class="serial-number">${serial}</span>`).join(separator),
      render.name,
    );
  }
});

test('titles: each sheet names the kind of document, a proforma never reading as a bill', () => {
  const cases = [
    ['tax_invoice', 'Tax Invoice', 'Tax Invoice'],
    ['invoice', 'invoice', 'Invoice'],
    ['proforma', 'Proforma Invoice', 'Proforma Invoice'],
    ['estimate', 'Estimate', 'Estimate'],
  ];
  for (const [documentType, a5Title, a4Title] of cases) {
    const document = invoice({ documentType });
    const title = a5InvoiceModel(document, {}, [], '', '').find((element) => element.field === 'document.title');
    assert.equal(title.value, a5Title, documentType);
    const heading = markupShape(renderA4Invoice(document, {}, [], ''));
    assert.ok(heading.some((element) => element.tag === 'h2'));
    assert.match(markupText(renderA4Invoice(document, {}, [], '')), new RegExp(` ${a4Title} INV-00003`), documentType);
  }
});

test("a tax invoice names its place of supply and the buyer's GSTIN on both forms; other kinds no place", () => {
  const settings = { business_state: 'Kerala' };
  const cases = [
    // [document type, place of supply, customer GSTIN, printed place, printed GSTIN]
    ['tax_invoice', 'Tamil Nadu', '33AAACB1234C1Z5', 'Place of supply: Tamil Nadu', 'GSTIN: 33AAACB1234C1Z5'],
    ['tax_invoice', ' Kerala ', '', 'Place of supply: Kerala', ''],
    ['tax_invoice', '', '33AAACB1234C1Z5', '', 'GSTIN: 33AAACB1234C1Z5'],
    ['proforma', 'Tamil Nadu', '', '', ''],
    ['invoice', 'Tamil Nadu', '', '', ''],
  ];
  for (const [documentType, placeOfSupply, customerGstin, place, gstin] of cases) {
    const document = invoice({ documentType, placeOfSupply, customerGstin });
    const model = a5InvoiceModel(document, settings, [], '', '');
    const value = (field) => model.find((element) => element.field === field).value;
    assert.deepEqual([value('invoice.place_of_supply'), value('customer.gstin')], [place, gstin], documentType);
    const a4 = markupText(renderA4Invoice(document, settings, [], ''));
    assert.equal(a4.includes('Place of supply'), place !== '', `${documentType} ${placeOfSupply}`);
    if (place) assert.ok(a4.includes(place));
    if (gstin) assert.ok(a4.includes(gstin));
  }
});

test('every A5 figure prints on one fitted line, and the words stay beside the payment blocks', () => {
  const model = a5InvoiceModel(invoice({ totalMinor: 99999999999 }), {}, [], 'Words', '');
  const markup = renderA5Invoice(invoice({ totalMinor: 99999999999 }), {}, [], 'Words');
  const shape = markupShape(markup);
  for (const field of ['invoice-total', 'invoice-tax_total', 'invoice-discount', 'invoice-amount_payable']) {
    const box = shape.find((element) => element.attributes.class?.split(' ').includes(`saved-${field}`));
    assert.ok(box.attributes.class.includes('saved-figure') && box.attributes['data-fit'], field);
  }
  const cells = shape.filter((element) => element.tag === 'td' && element.attributes['data-fit']);
  assert.equal(cells.length, 9, 'No, SL Number, HSN, Qty, Price, Discount, Net rate, GST and Total of the one row');
  const words = model.find((element) => element.field === 'invoice.words');
  assert.ok(words.x + words.w <= 87, 'the words end where the bank block begins');
  const estimateWords = a5InvoiceModel(invoice({ documentType: 'estimate' }), {}, [], 'Words', '').find(
    (element) => element.field === 'invoice.words',
  );
  assert.ok(estimateWords.x + estimateWords.w <= 74, "an estimate's words end where its QR begins");
});

test('customer texts, items and image sources reach the forms escaped; only image data URLs show', () => {
  const hostile = '<img src=x onerror="alert(1)">&';
  const document = invoice({ customerName: hostile, address: hostile, customerGstin: hostile, description: hostile });
  const settings = {
    business_name: hostile,
    business_tagline: hostile,
    business_upi_id: hostile,
    bank_name: hostile,
    business_logo: 'javascript:alert(1)',
    payment_qr_code: `${png}" onerror="alert(1)`,
  };
  const items = [{ ...line(1), item: hostile, serial: hostile, hsn: hostile }];
  for (const render of [renderA5Invoice, renderA4Invoice]) {
    for (const lines of [items, []]) {
      const markup = render(document, settings, lines, hostile, hostile);
      const shape = markupShape(markup); // fails on any markup a value made of its own
      assert.ok(!shape.some((element) => element.tag === 'img'), 'no image from a source that is no data URL');
      assert.match(markupText(markup), /<img src=x onerror="alert\(1\)">&/);
    }
  }
  const withImages = { business_logo: png, payment_qr_code: png };
  for (const render of [renderA5Invoice, renderA4Invoice]) {
    const images = markupShape(render(document, withImages, [], '')).filter((element) => element.tag === 'img');
    assert.deepEqual(
      images.map((image) => [image.attributes.alt, image.attributes.src]),
      [
        ['Business logo', png],
        ['Payment QR code', png],
      ],
    );
    const off = markupShape(render(document, { ...withImages, payment_qr_on_invoice: 'false' }, [], ''));
    assert.deepEqual(
      off.filter((element) => element.tag === 'img').map((image) => image.attributes.alt),
      ['Business logo'],
    );
  }
});

test('the business GSTIN falls back to the older keys on the A5 form only', () => {
  const settings = { business_gst_number: '32ABCDE1234F1Z5' };
  const gstin = a5InvoiceModel(invoice(), settings, [], '', '').find((element) => element.field === 'business.gstin');
  assert.equal(gstin.value, 'GSTIN: 32ABCDE1234F1Z5');
  assert.doesNotMatch(markupText(renderA4Invoice(invoice(), settings, [], '')), /32ABCDE1234F1Z5/);
  const own = markupText(renderA4Invoice(invoice(), { ...settings, business_gstin: '32ZZZZZ9999Z1Z1' }, [], ''));
  assert.match(own, /GSTIN: 32ZZZZZ9999Z1Z1/);
});

test('an estimate on the A5 form: its title, its model class, and its terms', () => {
  const document = invoice({ documentType: 'estimate' });
  const settings = { estimate_terms: 'Valid for 7 days', invoice_terms: 'Invoice terms' };
  const markup = renderA5Invoice(document, settings, [], '');
  assert.equal(markupShape(markup)[0].attributes.class, 'invoice-sheet saved-invoice-model saved-estimate-model');
  assert.match(markupText(markup), /Valid for 7 days/);
  assert.match(markupText(renderA5Invoice(invoice(), settings, [], '')), /Invoice terms/);
});

test('which sheet an invoice prints on: a valid custom layout for its paper, else the built-in form', () => {
  const sheetClass = (markup) => markupShape(markup)[0].attributes.class;
  const custom = { custom_print_invoice_a5: a5Layout };
  assert.match(sheetClass(invoiceSheet('a5', invoice(), custom)), /custom-print-sheet/);
  assert.equal(sheetClass(invoiceSheet('a4', invoice(), custom)), 'invoice-sheet sales-a4-flow');
  assert.equal(
    sheetClass(invoiceSheet('a5', invoice(), { custom_print_invoice_a5: '{"not":"a layout"}' })),
    'invoice-sheet saved-invoice-model',
  );
  assert.equal(sheetClass(invoiceSheet('a5', invoice(), {})), 'invoice-sheet saved-invoice-model');

  // A plain-text invoice under a custom layout prints its one line.
  const text = markupText(invoiceSheet('a5', invoice(), custom));
  assert.match(text, /INV-00003/);
  assert.match(text, /1 Screen replacement/);
});

test('which sheet an estimate prints on: A4 without its own layout takes the built-in A4 layout document', () => {
  const estimate = {
    id: 1,
    estimateNumber: 'EST-00007',
    customerName: 'Anita Rao',
    phone: '98765',
    itemsJson: JSON.stringify([
      { item: 'Battery', hsn: '', qty: 1, rateMinor: 150000, gstMinor: 0, totalMinor: 150000 },
    ]),
    totalMinor: 150000,
    gstEnabled: false,
    convertedInvoiceId: null,
    createdAt: '2024-03-17 20:15:00',
  };
  const sheetClass = (markup) => markupShape(markup)[0].attributes.class;
  assert.equal(sheetClass(estimateSheet('a5', estimate, {})), 'invoice-sheet saved-invoice-model saved-estimate-model');
  const a4 = estimateSheet('a4', estimate, {});
  assert.match(sheetClass(a4), /custom-print-sheet/);
  assert.match(markupText(a4), /EST-00007/);
  assert.match(markupText(a4), /Battery/);
  assert.equal(
    sheetClass(estimateSheet('a4', estimate, { custom_print_estimate_a4: 'broken' })),
    'invoice-sheet sales-a4-flow',
  );
  assert.match(sheetClass(estimateSheet('a5', estimate, { custom_print_estimate_a5: a5Layout })), /custom-print-sheet/);
  assert.notEqual(defaultInvoiceLayoutJson, '');
});
