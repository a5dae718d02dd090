// What leaves the shop on paper and as a shared PDF holds what the invoice claims: every figure whole on one
// line, the words whole, every item on some sheet, no text drawn over another, and the total on the last
// page. Real shop data: crore amounts, 8-digit HSN codes, long names, many lines.

import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import path from 'node:path';
import { test } from 'node:test';
import { promisify } from 'node:util';
import { formatMoney } from '../../../frontend/domain/money.js';
import { amountInWords } from '../../../frontend/screens/billing/invoice/amount-in-words.js';
import { paths } from '../harness.js';
import { shopSettings } from '../print-shop-settings.js';
import { createInvoice, openBillingShop, openInvoice, printedPdf } from './support.js';
import '../quiet-opener.js';

const run = promisify(execFile);

const names = ['Samsung Galaxy S21 FE 5G Mobile Phone', 'Tempered glass', 'Battery 5000 mAh', 'Charging port flex'];

// Sale rows that add up to `totalMinor` less a round-off (GST included at `rateBasisPoints`), the first with a
// discount, and the request fields that bill them.
function billOf(totalMinor, count, rateBasisPoints) {
  const taxableOf = (amount) => Math.round((amount * 10000) / (10000 + rateBasisPoints));
  const subtotalMinor = taxableOf(totalMinor);
  const taxMinor = Math.floor((subtotalMinor * rateBasisPoints + 5000) / 10000);
  const roundOffMinor = totalMinor - subtotalMinor - taxMinor;
  const linesMinor = totalMinor - roundOffMinor;
  const rows = Array.from({ length: count }, (_, index) => {
    const share = Math.floor(linesMinor / count);
    const lineTotal = index === 0 ? linesMinor - share * (count - 1) : share;
    return {
      item: `${names[index % names.length]} ${index + 1}`,
      serial: index === 0 ? 'R58T20ABCDE\nR58T20ABCDF' : '',
      hsn: '85177090',
      qty: 1,
      priceMinor: lineTotal + (index === 0 ? 100000 : 0),
      discountMinor: index === 0 ? 100000 : 0,
      rateMinor: taxableOf(lineTotal),
      gstMinor: lineTotal - taxableOf(lineTotal),
      totalMinor: lineTotal,
    };
  });
  // A sale-row list is billed at its rows' own figures: the subtotal is their taxable sum.
  const rowsTaxableMinor = rows.reduce((sum, row) => sum + row.totalMinor - row.gstMinor, 0);
  return {
    rows,
    request: {
      description: JSON.stringify(rows),
      subtotalMinor: rowsTaxableMinor,
      roundOffMinor,
      taxRateBasisPoints: rateBasisPoints,
    },
  };
}

// A 40 px square PNG.
const squareLogo =
  'iVBORw0KGgoAAAANSUhEUgAAACgAAAAoAQMAAAC2MCouAAAAA1BMVEVNedXXfMetAAAADElEQVQI12NgGFkAAADwAAHXt5aiAAAAAElFTkSuQmCC';

const interState = { placeOfSupply: 'Tamil Nadu', gstin: '33AAACT2727Q1ZV' };

// [name, total in paise, lines, document type, GST rate, customer]
const cases = [
  ['below-a-lakh', 9_999_999, 1, 'tax_invoice', 1800, {}],
  ['a-lakh-inter-state', 10_000_000, 5, 'tax_invoice', 1800, interState],
  ['crore-non-gst', 1_456_790_110, 6, 'invoice', 0, {}],
  ['largest-proforma', 99_999_999_999, 1, 'proforma', 1800, {}],
  ['largest-25-lines', 99_999_999_999, 25, 'tax_invoice', 1800, {}],
  ['largest-45-lines-inter-state', 99_999_999_999, 45, 'tax_invoice', 1800, interState],
];

async function customerFor(app, customer) {
  if (!customer.gstin) return;
  const reply = await app.call('create_customer', {
    request: {
      name: 'Anita Rao',
      phone: '9876500000',
      address: '12 Temple Street, Coimbatore',
      gstin: customer.gstin,
      placeOfSupply: customer.placeOfSupply,
    },
  });
  assert.ok(reply.ok, JSON.stringify(reply));
}

// The texts of the shown sheet: each element that draws text, its box and the boxes of its drawn lines, in
// CSS pixels. A text cut by its box, or lying over another, is a text the printout does not show whole.
const drawnTexts = (page, selectors) =>
  page.evaluate((selector) => {
    const texts = [];
    for (const element of document.querySelectorAll(selector)) {
      const range = document.createRange();
      range.selectNodeContents(element);
      const lines = [...range.getClientRects()].filter((rect) => rect.width > 0.5 && rect.height > 0.5);
      if (lines.length === 0 || element.textContent.trim() === '') continue;
      const box = element.getBoundingClientRect();
      const clip = element.closest('.saved-item-box, .custom-print-element')?.getBoundingClientRect() ?? box;
      texts.push({
        text: element.textContent.trim().slice(0, 40),
        box: [box.left, box.top, box.right, box.bottom],
        clip: [clip.left, clip.top, clip.right, clip.bottom],
        lines: lines.map((rect) => [rect.left, rect.top, rect.right, rect.bottom]),
        font: parseFloat(getComputedStyle(element).fontSize),
      });
    }
    return texts;
  }, selectors);

const slack = 0.6;
const inside = ([l, t, r, b], [L, T, R, B]) => l >= L - slack && t >= T - slack && r <= R + slack && b <= B + slack;
const meet = ([l, t, r, b], [L, T, R, B]) => l < R - slack && L < r - slack && t < B - slack && T < b - slack;

function assertDrawnWhole(texts, label) {
  for (const text of texts) {
    assert.ok(text.font >= 6, `${label}: "${text.text}" at ${text.font} px`);
    for (const line of text.lines) {
      assert.ok(inside(line, text.box) && inside(line, text.clip), `${label}: "${text.text}" runs out of its box`);
    }
  }
  for (const [index, one] of texts.entries()) {
    for (const other of texts.slice(index + 1)) {
      const overlap = one.lines.some((line) => other.lines.some((next) => meet(line, next)));
      assert.ok(!overlap, `${label}: "${one.text}" is drawn over "${other.text}"`);
    }
  }
}

const a5Texts =
  '.saved-field, .saved-item-table td, .saved-item-table th, .saved-payment-details > div, .saved-upi-details, .saved-savings-summary';
const a4Texts =
  '.sales-a4-flow :is(td, th, h1, h2, .sales-print-total-row span, .sales-print-notes > p, .sales-print-customer > div, .sales-print-signature)';

const pdfText = async (file, page) =>
  (await run('pdftotext', ['-raw', ...(page ? ['-f', String(page), '-l', String(page)] : []), file, '-'])).stdout;

async function pdfPages(file) {
  const info = (await run('pdfinfo', [file])).stdout;
  return Number(/^Pages:\s+(\d+)/m.exec(info)[1]);
}

const mm = (points) => (Number(points) * 25.4) / 72;

// Every page of a flowing print keeps a margin printers can print in: its first text at least 8 mm below
// the top edge, its last above the sheet's 12 mm at the bottom.
async function assertPageMargins(file, label) {
  const boxes = (await run('pdftotext', ['-bbox', file, '-'])).stdout;
  const pages = boxes.split('<page ').slice(1);
  pages.forEach((page, index) => {
    const height = mm(/height="([\d.]+)"/.exec(page)[1]);
    const words = [...page.matchAll(/<word [^>]*yMin="([\d.]+)" [^>]*yMax="([\d.]+)">/g)];
    const top = Math.min(...words.map(([, y0]) => mm(y0)));
    const bottom = Math.max(...words.map(([, , y1]) => mm(y1)));
    assert.ok(top >= 8, `${label} page ${index + 1}: text ${top.toFixed(1)} mm from the top edge`);
    assert.ok(
      bottom <= height - 12,
      `${label} page ${index + 1}: text ${(height - bottom).toFixed(1)} mm from the bottom`,
    );
  });
}

// Each page's rows by the numbers of the table's "No" column (its left 9 mm, below the header row, at most
// `count`: the bank account below the table is no row), the first and the last, and how many header rows
// the page carries.
async function pageRows(file, count) {
  const boxes = (await run('pdftotext', ['-bbox', file, '-'])).stdout;
  return boxes
    .split('<page ')
    .slice(1)
    .map((page) => {
      const words = [...page.matchAll(/<word xMin="([\d.]+)" yMin="([\d.]+)" [^>]*>([^<]*)</g)].map(
        ([, x0, y0, text]) => ({ x0: mm(x0), y0: mm(y0), text }),
      );
      const headers = words.filter((word) => word.text === 'Description');
      const below = headers[0]?.y0 ?? Infinity;
      // Top to bottom: poppler's reading order may take a tall row's cells after the row below it.
      const numbers = words
        .filter((word) => word.x0 < 21 && word.y0 > below && /^\d+$/.test(word.text) && Number(word.text) <= count)
        .sort((one, other) => one.y0 - other.y0)
        .map((word) => Number(word.text));
      return { first: numbers[0] ?? null, last: numbers.at(-1) ?? null, headers: headers.length };
    });
}

// The same pages in the print and the shared PDF, each starting and ending with the same row; every page
// with rows under one header row (the totals may stand alone on the last page).
async function assertSamePages(printed, shared, count, label) {
  const pages = await pageRows(printed, count);
  assert.deepEqual(await pageRows(shared, count), pages, `${label}: the shared PDF breaks its pages elsewhere`);
  assert.equal(pages[0].first, 1, `${label}: the first row`);
  assert.equal(pages.findLast((page) => page.last !== null).last, count, `${label}: the last row`);
  for (const [index, page] of pages.entries())
    assert.equal(page.headers, page.first === null ? 0 : 1, `${label} page ${index + 1}: the header row`);
}

// Every figure on one line, the words and every item name whole, the amount payable on the last page; an
// inter-state tax invoice names the state it supplies and the buyer's GSTIN.
async function assertPdfHolds(file, invoice, rows, label) {
  const text = await pdfText(file);
  if (invoice.customerGstin) {
    assert.ok(text.includes(`GSTIN: ${invoice.customerGstin}`), `${label}: no buyer's GSTIN`);
    assert.ok(text.includes(`Place of supply: ${invoice.placeOfSupply}`), `${label}: no place of supply`);
  }
  const flowing = text.replace(/\s+/g, ' ');
  const figures = [
    invoice.totalMinor,
    invoice.subtotalMinor - invoice.discountMinor,
    invoice.taxMinor,
    ...rows.flatMap((row) => [row.totalMinor, row.gstMinor]),
  ].map(formatMoney);
  for (const figure of figures) assert.ok(text.includes(figure), `${label}: ${figure} is not whole on one line`);
  assert.ok(flowing.includes(amountInWords(invoice.totalMinor)), `${label}: the words are not whole`);
  for (const row of rows) assert.ok(flowing.includes(row.item), `${label}: ${row.item} is missing`);
  assert.equal(text.split('85177090').length - 1, rows.length, `${label}: an HSN code is cut`);
  const pages = await pdfPages(file);
  assert.ok(
    (await pdfText(file, pages)).includes(formatMoney(invoice.totalMinor)),
    `${label}: total not on the last page`,
  );
  return pages;
}

// Each page after the first names the invoice and the page: "INV-00001 · page 2 of 3"; the first does not.
async function assertRunningHeads(file, number, label) {
  const pages = await pdfPages(file);
  for (let page = 1; page <= pages; page += 1) {
    const head = `${number} · page ${page} of ${pages}`;
    const text = (await pdfText(file, page)).replace(/\s+/g, ' ');
    assert.equal(text.includes(head), page > 1, `${label} page ${page}: ${head}`);
  }
  assert.equal((await pdfText(file, 1)).includes(' · page '), false, `${label}: page 1 names no page`);
}

async function sharedPdf(app) {
  const before = app.sent('create_whatsapp_pdf').length;
  await app.page.click('#invoice-whatsapp');
  await app.page.waitForFunction(() => !document.getElementById('invoice-whatsapp').disabled, null, {
    timeout: 120_000,
  });
  const made = app.sent('create_whatsapp_pdf')[before];
  assert.ok(made?.reply.ok, JSON.stringify(made?.reply));
  return made.reply.ok;
}

const choose = (app, choice) => app.page.selectOption('#invoice-model-layout', choice);

for (const [name, totalMinor, count, documentType, rate, customer] of cases) {
  test(`an invoice of ${formatMoney(totalMinor)} with ${count} line(s), ${name}, prints and shares whole`, async (t) => {
    const gstMode = rate === 0 ? { gst_enabled: 'false', business_gstin: '' } : {};
    // The longest invoice carries a logo, which arrives after its pages are laid out.
    const logo = count === 45 ? { business_logo: `data:image/png;base64,${squareLogo}` } : {};
    const app = await openBillingShop(t, { settings: { ...shopSettings, ...gstMode, ...logo } });
    await customerFor(app, customer);
    const { rows, request } = billOf(totalMinor, count, rate);
    const invoice = await createInvoice(app, { ...request, documentType });
    assert.equal(invoice.totalMinor, totalMinor, 'the invoice bills what the case names');
    await openInvoice(app, invoice);

    const fitsA5 = count <= 5;
    const note = await app.page.evaluate(() => {
      const element = document.querySelector('.document-fit-note');
      return { hidden: element.hidden, text: element.textContent, print: document.getElementById('print').disabled };
    });
    assert.equal(note.hidden, fitsA5, `${name}: the dialog says when A5 cannot hold the lines`);
    assert.equal(note.print, !fitsA5, `${name}: Print is off while the sheet would leave lines off`);
    if (fitsA5) {
      assertDrawnWhole(await drawnTexts(app.page, a5Texts), `${name} A5`);
      const a5 = await printedPdf(app, `printed-${name}-a5`);
      assert.equal(await assertPdfHolds(a5, invoice, rows, `${name} A5`), 1);
      if (name.startsWith('largest')) {
        await run('pdftoppm', ['-png', '-r', '90', a5, path.join(paths.artifacts, `printed-${name}-a5`)]);
      }
      await assertPdfHolds(await sharedPdf(app), invoice, rows, `${name} A5 shared`);
    } else {
      assert.match(note.text, new RegExp(`room for 5 of the ${count} items`));
      if (count === 25) {
        await app.screenshot('invoice-a5-offers-a4-800x600');
        await app.page.setViewportSize({ width: 1366, height: 768 });
        await app.screenshot('invoice-a5-offers-a4-1366x768');
      }
      await app.page.click('#document-use-a4');
      assert.equal(await app.page.inputValue('#invoice-model-layout'), 'a4-portrait');
    }
    await choose(app, 'a4-portrait');
    assert.equal(await app.page.isHidden('.document-fit-note'), true);
    assertDrawnWhole(await drawnTexts(app.page, a4Texts), `${name} A4`);
    const a4 = await printedPdf(app, `printed-${name}-a4`);
    await assertPdfHolds(a4, invoice, rows, `${name} A4`);
    await assertPageMargins(a4, `${name} A4`);
    await assertRunningHeads(a4, invoice.invoiceNumber, `${name} A4`);
    if (!fitsA5) {
      const shared = await sharedPdf(app);
      await assertPdfHolds(shared, invoice, rows, `${name} A4 shared`);
      await assertPageMargins(shared, `${name} A4 shared`);
      await assertSamePages(a4, shared, count, `${name} A4`);
      await assertRunningHeads(shared, invoice.invoiceNumber, `${name} A4 shared`);
    }
    if (name.startsWith('largest')) {
      await run('pdftoppm', ['-png', '-r', '70', a4, path.join(paths.artifacts, `printed-${name}-a4`)]);
    }
  });
}

const layoutWithTable = (width, height, orientation, tableHeight) =>
  JSON.stringify({
    width,
    height,
    orientation,
    elements: [
      { type: 'text', field: 'invoice.number', x: 10, y: 5, w: 80, h: 8 },
      { type: 'table', x: 10, y: 15, w: width - 20, h: tableHeight, horizontalLines: false },
      { type: 'text', field: 'invoice.amount_payable', x: 10, y: 20 + tableHeight, w: 80, h: 8 },
    ],
  });

const noteAndSheet = (app) =>
  app.page.evaluate(() => ({
    note: document.querySelector('.document-fit-note').hidden
      ? ''
      : document.querySelector('.document-fit-note span').textContent,
    print: document.getElementById('print').disabled,
    whatsapp: document.getElementById('invoice-whatsapp').disabled,
    sheet: document.querySelector('.invoice-document > :first-child').className,
  }));

test('custom layouts that cannot hold the lines: A5 offers A4, an A4 layout gives way to the built-in form', async (t) => {
  const app = await openBillingShop(t, {
    settings: {
      ...shopSettings,
      custom_print_invoice_a5: layoutWithTable(210, 148, 'landscape', 30),
      custom_print_invoice_a4: layoutWithTable(210, 297, 'portrait', 40),
    },
  });
  const { rows, request } = billOf(5_000_000, 25, 1800);
  const invoice = await createInvoice(app, request);
  await openInvoice(app, invoice);
  const a5 = await noteAndSheet(app);
  assert.match(a5.note, /^The A5 Landscape sheet has room for \d of the 25 items\./);
  assert.deepEqual([a5.print, a5.whatsapp, a5.sheet], [true, true, 'custom-print-sheet landscape']);

  await app.page.click('#document-use-a4');
  const a4 = await noteAndSheet(app);
  assert.match(a4.note, /^The stored A4 layout has room for \d+ of the 25 items, so the built-in A4 form is used\./);
  assert.deepEqual([a4.print, a4.whatsapp, a4.sheet], [false, false, 'invoice-sheet sales-a4-flow sheet-page']);
  await assertPdfHolds(await printedPdf(app, 'printed-custom-a4-gives-way'), invoice, rows, 'custom A4');

  // A layout with room for every line prints as it is, without a note.
  await app.call('save_settings', {
    settings: [{ key: 'custom_print_invoice_a4', value: layoutWithTable(210, 297, 'portrait', 250) }],
  });
  await app.page.click("[aria-label='Close']");
  await openInvoice(app, invoice);
  await choose(app, 'a4-portrait');
  const roomy = await noteAndSheet(app);
  assert.deepEqual([roomy.note, roomy.print, roomy.sheet], ['', false, 'custom-print-sheet portrait']);
  assert.deepEqual(app.pageErrors, []);
});

test('an estimate of 25 lines on A4 prints every line: the built-in A4 form takes over from the layout', async (t) => {
  const app = await openBillingShop(t, { settings: shopSettings });
  const items = Array.from({ length: 25 }, (_, index) => ({
    item: `${names[index % names.length]} ${index + 1}`,
    hsn: '',
    qty: 1,
    rateMinor: 400_000_000,
    gstMinor: 0,
    totalMinor: 400_000_000,
  }));
  const reply = await app.call('create_estimate', {
    request: {
      customerName: 'Anita Rao',
      phone: '9876500000',
      itemsJson: JSON.stringify(items),
      totalMinor: 10_000_000_000,
      gstEnabled: false,
    },
  });
  assert.ok(reply.ok, JSON.stringify(reply));
  await app.page.evaluate((estimate) => window.billing.openEstimateDialog(estimate), reply.ok);
  const a5 = await app.page.evaluate(() => ({
    note: document.querySelector('.document-fit-note span').textContent,
    print: document.getElementById('print').disabled,
  }));
  assert.deepEqual(a5, {
    note: 'The A5 Landscape sheet has room for 5 of the 25 items. Print or share on A4 Portrait to include every item.',
    print: true,
  });
  await app.page.selectOption('#estimate-layout', 'a4');
  assert.equal(
    await app.page.getAttribute('#estimate-preview > :first-child', 'class'),
    'invoice-sheet sales-a4-flow sheet-page',
  );
  const file = await printedPdf(app, 'printed-estimate-25-lines-a4');
  const text = (await pdfText(file)).replace(/\s+/g, ' ');
  for (const item of items) assert.ok(text.includes(item.item), `${item.item} is on the estimate`);
  const pages = await pdfPages(file);
  assert.ok((await pdfText(file, pages)).includes(formatMoney(10_000_000_000)), 'the total is on the last page');
  assert.ok(pages >= 2, `${pages} page(s)`);
  await assertPageMargins(file, 'estimate of 25 lines on A4');
  await assertRunningHeads(file, reply.ok.estimateNumber, 'estimate of 25 lines on A4');
});

// The figure printed beside a label of the A5 totals box (the label's last word, between 144 and 175 mm from
// the left), in paise.
function printedFigure(words, label) {
  const at = words.find((word) => word.text === label && word.x0 > 144 && word.x0 < 175);
  assert.ok(at, `no ${label} on the sheet`);
  const figure = words.find((word) => word.x0 > 175 && Math.abs(word.y0 - at.y0) < 1.5);
  assert.ok(figure, `no figure beside ${label}`);
  return Math.round(Number(figure.text.replace(/[₹,]/g, '')) * 100);
}

test('A5 tax invoices with round-offs of -₹0.49, ₹0.01 and none: the printed Taxable, Tax and Round Off make the Amount Payable', async (t) => {
  const app = await openBillingShop(t, { settings: shopSettings });
  const address = 'Flat 12B, Sai Krupa Apartments, Anna Nagar West, Tiruchirappalli 620018';
  const rows = [
    { item: 'Display assembly', hsn: '85177090', qty: 1, rateMinor: 1271186, gstMinor: 228814, totalMinor: 1500000 },
    { item: 'Tempered glass', hsn: '70071900', qty: 1, rateMinor: 47571, gstMinor: 2378, totalMinor: 49949 },
  ];
  for (const roundOffMinor of [-49, 1, 0]) {
    const invoice = await createInvoice(
      app,
      { description: JSON.stringify(rows), subtotalMinor: 1318757, roundOffMinor },
      { customerName: 'Anita Rao', address },
    );
    await openInvoice(app, invoice);
    await app.page.waitForSelector('.invoice-modal .saved-invoice-model');
    const file = await printedPdf(app, `printed-a5-round-off-${roundOffMinor}`);
    assert.equal(await pdfPages(file), 1);
    const boxes = (await run('pdftotext', ['-bbox', file, '-'])).stdout;
    const words = [...boxes.matchAll(/<word xMin="([\d.]+)" yMin="([\d.]+)" [^>]*>([^<]*)</g)].map(
      ([, x0, y0, text]) => ({ x0: mm(x0), y0: mm(y0), text }),
    );
    const [taxable, tax, roundOff, payable] = ['Taxable', 'Tax', 'Off', 'Payable'].map((label) =>
      printedFigure(words, label),
    );
    const label = `round-off ${roundOffMinor}`;
    assert.deepEqual([roundOff, payable], [invoice.roundOffMinor, invoice.totalMinor], label);
    assert.equal(taxable + tax + roundOff, payable, label);
    const text = (await pdfText(file)).replace(/\s+/g, ' ');
    for (const carried of ['18.00%', '5.00%', address, 'Authorised Signatory']) {
      assert.ok(text.includes(carried), `${label}: ${carried}`);
    }
    await app.page.click('.invoice-modal .icon-button');
  }
});
