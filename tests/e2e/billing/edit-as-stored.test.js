// Edit Invoice shows before Save what Save will store: a tax invoice after GST was switched off, or an
// invoice without GST after it was switched on, is shown as the type it becomes and Save asks first; a
// proforma or an estimate keeps the GST it was made with; a tax invoice of free text, and an invoice made
// while GST was off that Save makes a tax invoice, name the HSN code they lack, while a tax invoice issued
// without HSN codes (a converted estimate) saves as it was issued; a recorded rate that does not give its row its GST is read as missing, and an older row of a few
// paise is edited at its batch's rate.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { formatMoney } from '../../../frontend/domain/money.js';
import { noticeAfter, settle } from '../shop.js';
import {
  closeDialogs,
  directInvoice,
  editFromInvoices,
  fillCustomer,
  fillSaleRow,
  gstSettings,
  ok,
  openAddSale,
  openSaleShop,
  printedGst,
  rowValue,
  saleRow,
  saleRowOf,
  saveSale,
  seedPurchase,
  summary,
} from './sale-support.js';

const rowsRequest = (rows, documentType) => ({
  documentType,
  description: JSON.stringify(rows),
  subtotalMinor: rows.reduce((sum, row) => sum + row.totalMinor - row.gstMinor, 0),
  taxRateBasisPoints: 0,
});

const setGst = (app, value) => ok(app, 'save_settings', { settings: [{ key: 'gst_enabled', value }] });
const stored = (app, invoice) => ok(app, 'get_job_invoice', { jobId: invoice.jobId });

// What the summary shows: taxable, GST and grand total.
const shownTotals = async (app) => Promise.all(['taxable', 'gst', 'total'].map((id) => summary(app, id)));
const storedTotals = (invoice) => [
  formatMoney(invoice.subtotalMinor - invoice.discountMinor),
  formatMoney(invoice.taxMinor),
  formatMoney(invoice.totalMinor),
];

// Presses Save and answers its question; answers the question's text and, when continued, the notice.
async function saveAnswering(app, answer) {
  const question = app.page.locator('.workspace-question');
  await app.page.click('#direct-sale-form button[type="submit"]');
  await question.waitFor();
  const asked = await question.locator('.workspace-question-message').textContent();
  if (answer === 'cancel') {
    await question.locator('[data-cancel]').click();
    await settle(app.page);
    return { asked };
  }
  const [, notice] = await noticeAfter(app, () => question.locator('[data-continue]').click());
  await settle(app.page);
  return { asked, notice };
}

const typeLine = (app) => app.page.locator('#direct-sale-type-change');

test('a document whose type the GST setting changes shows the figures Save stores and asks first', async (t) => {
  const app = await openSaleShop(t, gstSettings);
  // ₹1,180.00 at 18 % and ₹224.00 at 12 %: ₹1,404.00 with ₹204.00 of GST.
  const taxInvoice = await directInvoice(
    app,
    rowsRequest(
      [
        saleRowOf('Battery', '8507', 118000, 18000, { gstRateBasisPoints: 1800 }),
        saleRowOf('Cover', '3926', 22400, 2400, { gstRateBasisPoints: 1200 }),
      ],
      'tax_invoice',
    ),
  );
  assert.equal(taxInvoice.totalMinor, 140400);
  await setGst(app, 'false');
  const plain = await directInvoice(app, rowsRequest([saleRowOf('Labour', '9987', 50000, 0)], 'invoice'));
  const cases = [
    {
      invoice: taxInvoice,
      gst: 'false',
      line: /^GST is off in Settings: Save makes this GST tax invoice an invoice without GST\./,
      question: `Save ${taxInvoice.invoiceNumber} as an invoice without GST? GST is off in Settings, so it can no longer be a GST tax invoice.`,
      shown: ['₹1,404.00', '₹0.00', '₹1,404.00'],
      type: 'invoice',
      rates: ['0', '0'],
    },
    {
      invoice: plain,
      gst: 'true',
      line: /^GST is on in Settings: Save makes this invoice without GST a GST tax invoice\./,
      question: `Save ${plain.invoiceNumber} as a GST tax invoice? GST is on in Settings, so it can no longer be an invoice without GST, and it will count in the GST sales report.`,
      shown: ['₹500.00', '₹0.00', '₹500.00'],
      type: 'tax_invoice',
      rates: ['0'],
    },
  ];
  for (const { invoice, gst, line, question, shown, type, rates } of cases) {
    await setGst(app, gst);
    await editFromInvoices(app, invoice);
    const updates = app.sent('update_invoice').length;
    assert.match(await typeLine(app).textContent(), line);
    for (const [index, rate] of rates.entries()) assert.equal(await rowValue(app, index, 'gstRate'), rate);
    assert.deepEqual(await shownTotals(app), shown);
    await app.screenshot(`edit-type-change-to-${type}-800x600`);
    await app.page.setViewportSize({ width: 1366, height: 768 });
    await app.screenshot(`edit-type-change-to-${type}-1366x768`);
    await app.page.setViewportSize({ width: 800, height: 600 });

    // Declined: nothing is sent, nothing changes.
    const declined = await saveAnswering(app, 'cancel');
    assert.equal(declined.asked, question);
    assert.equal(app.sent('update_invoice').length, updates);
    assert.deepEqual(await stored(app, invoice), invoice);

    const saved = await saveAnswering(app, 'continue');
    assert.equal(saved.notice, 'Invoice changes saved.');
    const after = app.sent('update_invoice').at(-1).reply.ok;
    assert.equal(after.documentType, type);
    assert.deepEqual(storedTotals(after), shown, 'the page showed what is stored');
    // Saved again, the type stays and nothing is asked.
    await closeDialogs(app);
    assert.equal(await typeLine(app).isHidden(), true);
    assert.equal(await saveSale(app), 'Invoice changes saved.');
    assert.deepEqual(storedTotals(app.sent('update_invoice').at(-1).reply.ok), shown);
    await closeDialogs(app);
  }
  assert.deepEqual(app.pageErrors, []);
});

test('a proforma and an estimate of free text at 12 % edit at 12 % and keep every figure saved unchanged', async (t) => {
  const app = await openSaleShop(t, gstSettings);
  // ₹12,500.00 less ₹365.00, and ₹1,456.20 of GST at 12 %.
  const request = {
    description: 'Screen replacement — Samsung Galaxy S21\nSerial numbers: R58N123, R58N124',
    subtotalMinor: 1250000,
    discountMinor: 36500,
    taxRateBasisPoints: 1200,
  };
  const kept = [
    'documentType',
    'description',
    'subtotalMinor',
    'discountMinor',
    'roundOffMinor',
    'taxMinor',
    'totalMinor',
    'taxRateBasisPoints',
  ];
  for (const [documentType, gst] of [
    ['proforma', 'true'],
    ['estimate', 'false'],
  ]) {
    await setGst(app, 'true');
    const made = await directInvoice(app, { ...request, documentType });
    assert.equal(made.taxMinor, 145620);
    await setGst(app, gst);
    await editFromInvoices(app, made);
    assert.equal(await typeLine(app).isHidden(), true, documentType);
    assert.equal(await rowValue(app, 0, 'gstRate'), '12', documentType);
    assert.equal(await rowValue(app, 0, 'gstAmount'), '1456.20', documentType);
    assert.deepEqual(await shownTotals(app), storedTotals(made), documentType);
    assert.equal(await saveSale(app), 'Invoice changes saved.', documentType);
    const saved = app.sent('update_invoice').at(-1).reply.ok;
    for (const key of kept) assert.equal(saved[key], made[key], `${documentType}: ${key}`);
    await closeDialogs(app);
  }
  assert.deepEqual(app.pageErrors, []);
});

test('a tax invoice of free text saved unchanged names the HSN code its row needs and marks the field', async (t) => {
  const app = await openSaleShop(t, gstSettings);
  // As the Create billing document dialog makes it: one text, ₹2,000.00 less ₹100.00, at 18 %.
  const made = await directInvoice(app, {
    documentType: 'tax_invoice',
    description: 'Service / repair charge — HP Pavilion Laptop\nSerial numbers: 5CD1234XYZ',
    subtotalMinor: 200000,
    discountMinor: 10000,
    taxRateBasisPoints: 1800,
  });
  await editFromInvoices(app, made);
  const message = 'Enter the HSN code of item 1: a GST tax invoice needs one for every item.';
  assert.equal(await saveSale(app), message);
  const hsn = saleRow(app, 0).locator('[data-sale="hsn"]');
  assert.equal(await hsn.evaluate((field) => field.validationMessage), message);
  assert.equal(await hsn.evaluate((field) => field.matches(':invalid')), true);
  assert.equal(app.sent('update_invoice').length, 0);
  await app.screenshot('edit-missing-hsn-800x600');

  // Typed, the mark goes and the save keeps the GST and the total.
  await fillSaleRow(app, 0, { hsn: '9987' });
  assert.equal(await hsn.evaluate((field) => field.matches(':invalid')), false);
  assert.equal(await saveSale(app), 'Invoice changes saved.');
  const saved = app.sent('update_invoice').at(-1).reply.ok;
  assert.deepEqual([saved.taxMinor, saved.totalMinor], [made.taxMinor, made.totalMinor]);
  const [line] = JSON.parse(saved.description);
  assert.deepEqual(
    [line.item, line.hsn],
    ['Service / repair charge — HP Pavilion Laptop Serial numbers: 5CD1234XYZ', '9987'],
    'the words either side of a line break stay apart',
  );
  assert.deepEqual(app.pageErrors, []);
});

// The HSN notice and the field it marks, the first row without a code named among the rows stored. A Save
// that lets the rows through asks whether to change the type, and puts up no notice until it is answered.
async function refusedForHsn(app, invoice, position) {
  const message = `Enter the HSN code of item ${position}: a GST tax invoice needs one for every item.`;
  const updates = app.sent('update_invoice').length;
  const asked = app.page
    .locator('.workspace-question')
    .waitFor()
    .then(() => 'Save asked whether to change the type');
  assert.equal(await Promise.race([saveSale(app), asked]), message);
  const hsn = saleRow(app, position - 1).locator('[data-sale="hsn"]');
  assert.equal(await hsn.evaluate((field) => field.validationMessage), message);
  assert.equal(await hsn.evaluate((field) => field.matches(':invalid')), true);
  assert.equal(app.sent('update_invoice').length, updates, 'nothing is sent');
  assert.deepEqual(await stored(app, invoice), invoice, 'nothing is stored');
}

test('a document that becomes a tax invoice on Save needs each row’s HSN code; a tax invoice issued without keeps its rows', async (t) => {
  const app = await openSaleShop(t, { ...gstSettings, gst_enabled: 'false' });
  // Sold with GST off, its HSN fields shut: ₹949.00 over two rows.
  await openAddSale(app);
  await fillCustomer(app);
  await fillSaleRow(app, 0, { item: 'Screen guard', price: '799' });
  await fillSaleRow(app, 1, { item: 'Back cover', price: '150' });
  assert.match(await saveSale(app), /^Invoice .+ created\.$/);
  const sale = app.sent('create_invoice').at(-1).reply.ok;
  assert.deepEqual([sale.documentType, sale.totalMinor], ['invoice', 94900]);
  assert.deepEqual(
    JSON.parse(sale.description).map((row) => row.hsn),
    ['', ''],
  );
  // Estimates converted: one without GST, while GST is off, into an invoice without GST; one with GST, once it
  // is on, into a tax invoice. Neither's lines carry an HSN code.
  const estimate = async (gstEnabled) => {
    const items = [{ item: 'Charger', hsn: '', qty: 1, rateMinor: 59000, gstMinor: 0, totalMinor: 59000 }];
    const request = { customerName: 'Ravi Kumar', phone: '9000000001', totalMinor: 59000, gstEnabled };
    const made = await ok(app, 'create_estimate', { request: { ...request, itemsJson: JSON.stringify(items) } });
    return ok(app, 'convert_estimate', { estimateId: made.id });
  };
  const convertedPlain = await estimate(false);
  assert.equal(convertedPlain.documentType, 'invoice');
  await setGst(app, 'true');
  const convertedGst = await estimate(true);
  assert.equal(convertedGst.documentType, 'tax_invoice');

  // Saved as it is, the sale is refused with the first row named and its field marked, nothing stored.
  await editFromInvoices(app, sale);
  assert.match(await typeLine(app).textContent(), /Each row needs its HSN code/);
  await refusedForHsn(app, sale, 1);
  await app.screenshot('edit-becomes-tax-invoice-missing-hsn-800x600');
  // One code typed, the other row is named.
  await fillSaleRow(app, 0, { hsn: '3919' });
  await refusedForHsn(app, sale, 2);
  // Both typed, it is stored as a tax invoice at the figures the screen showed, with its codes.
  await fillSaleRow(app, 1, { hsn: '3926' });
  await settle(app.page);
  const shown = await shownTotals(app);
  const { notice } = await saveAnswering(app, 'continue');
  assert.equal(notice, 'Invoice changes saved.');
  const saved = app.sent('update_invoice').at(-1).reply.ok;
  assert.equal(saved.documentType, 'tax_invoice');
  assert.deepEqual(storedTotals(saved), shown);
  assert.deepEqual(await stored(app, saved), saved);
  assert.deepEqual(
    JSON.parse(saved.description).map((row) => [row.item, row.hsn]),
    [
      ['Screen guard', '3919'],
      ['Back cover', '3926'],
    ],
  );

  // The converted invoice without GST, likewise.
  await editFromInvoices(app, convertedPlain);
  await refusedForHsn(app, convertedPlain, 1);

  // The converted tax invoice saves unchanged without a code, every figure kept.
  await editFromInvoices(app, convertedGst);
  assert.equal(await saveSale(app), 'Invoice changes saved.');
  const kept = app.sent('update_invoice').at(-1).reply.ok;
  for (const key of ['documentType', 'subtotalMinor', 'taxMinor', 'totalMinor', 'taxRateBasisPoints'])
    assert.equal(kept[key], convertedGst[key], key);
  assert.deepEqual(
    JSON.parse(kept.description).map((row) => row.hsn),
    [''],
  );
  assert.deepEqual(app.pageErrors, []);
});

test('a recorded rate that does not give its row its GST is read as missing, on Edit Invoice and the sheet', async (t) => {
  const app = await openSaleShop(t, { ...gstSettings, business_state: 'Kerala' });
  // Four rows of ₹118.00 sold at 18 %, each recording another rate; -0 written as the text holds it.
  const recorded = ['10000', '700', '2800', '-0'];
  const rows = recorded.map((points, index) => ({ ...saleRowOf(`Part ${index + 1}`, '8517', 11800, 1800), points }));
  const description = `[${rows
    .map(({ points, ...row }) => JSON.stringify(row).replace(/}$/, `,"gstRateBasisPoints":${points}}`))
    .join(',')}]`;
  const made = await directInvoice(app, { ...rowsRequest(rows, 'tax_invoice'), description });
  assert.equal(made.description, description);

  // The sheet of the invoice as stored prints 18 % beside each row's GST, not the rate recorded.
  await app.page.locator('[data-page="billing"]').first().click();
  await app.page.locator('.invoice-row', { hasText: made.invoiceNumber }).click();
  await app.page.waitForSelector('.invoice-modal #invoice-edit');
  assert.deepEqual(
    await printedGst(app),
    rows.map(() => ['₹18.00', '18.00%']),
  );

  await editFromInvoices(app, made);
  for (const index of rows.keys()) assert.equal(await rowValue(app, index, 'gstRate'), '18', recorded[index]);
  for (const index of rows.keys()) await fillSaleRow(app, index, { qty: '5' });
  await settle(app.page);
  for (const index of rows.keys()) assert.equal(await rowValue(app, index, 'gstAmount'), '90.00', recorded[index]);
  assert.equal(await saveSale(app), 'Invoice changes saved.');
  const saved = app.sent('update_invoice').at(-1).reply.ok;
  assert.deepEqual(
    JSON.parse(saved.description).map((row) => [row.gstMinor, row.gstRateBasisPoints]),
    rows.map(() => [9000, 1800]),
  );
  assert.deepEqual(
    await printedGst(app),
    rows.map(() => ['₹90.00', '18.00%']),
  );
  assert.deepEqual(app.pageErrors, []);
});

// Rows of ₹0.02 to ₹0.09 stored before rows recorded their rate, each bound to its batch at 5, 12 or 28 %:
// on so few paise several rates give the same GST, so the batch's rate comes before the item master's (18 %
// here) and the default rate (18 %).
test('an older row of a few paise is edited at the rate of its batch', async (t) => {
  const app = await openSaleShop(t, gstSettings);
  const batches = [
    ['Washer', 500],
    ['Screw', 1200],
    ['Spring', 2800],
  ];
  const rows = [];
  const rates = [];
  for (const [item, points] of batches) {
    const purchase = await seedPurchase(app, {
      itemDescription: item,
      hsnCode: '7318',
      quantity: 10,
      gstRateBasisPoints: points,
      totalMinor: 1000,
    });
    const [entry] = (await ok(app, 'list_item_master')).filter((candidate) => candidate.name === item);
    await ok(app, 'save_item_master', { request: { ...entry, gstRateBasisPoints: 1800, serialNumbers: [] } });
    for (let totalMinor = 2; totalMinor <= 9; totalMinor += 1) {
      const gstMinor = totalMinor - Math.round((totalMinor * 10000) / (10000 + points));
      rows.push(saleRowOf(item, '7318', totalMinor, gstMinor, { purchaseId: purchase.id }));
      rates.push(points);
    }
  }
  const made = await directInvoice(app, rowsRequest(rows, 'tax_invoice'));
  await editFromInvoices(app, made);
  for (const [index, row] of rows.entries())
    assert.equal(
      await rowValue(app, index, 'gstRate'),
      String(rates[index] / 100),
      `${row.item} ₹0.0${row.totalMinor}`,
    );
  assert.equal(await saveSale(app), 'Invoice changes saved.');
  const saved = JSON.parse(app.sent('update_invoice').at(-1).reply.ok.description);
  assert.deepEqual(
    saved.map((row) => [row.gstMinor, row.gstRateBasisPoints]),
    rows.map((row, index) => [row.gstMinor, rates[index]]),
  );
  assert.deepEqual(app.pageErrors, []);
});
