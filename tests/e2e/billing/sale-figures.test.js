// One GST figure from the screen to the paper: sales entered through the Add sale screen show before Save
// the taxable value, GST and grand total that the stored invoice holds and that the A5 and A4 forms print,
// with CGST and SGST (or IGST) making the tax and the A4 rows' total with the round-off making the Grand
// Total. Fixed sales hold the cases that went wrong; a seeded generator adds fifty more.

import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { readdir } from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { promisify } from 'node:util';
import { formatMoney } from '../../../frontend/domain/money.js';
import { settle } from '../shop.js';
import {
  closeDialogs,
  fillCustomer,
  fillSaleRow,
  gstSettings,
  ok,
  openAddSale,
  openSaleShop,
  saveSale,
  seedPurchase,
  summary,
} from './sale-support.js';

const seed = Number(process.env.ORVO_SALE_SEED ?? 3501);
const generatedSales = 52;
const homeState = 'Kerala';
const texts = (app, selector) =>
  app.page.$$eval(selector, (elements) => elements.map((element) => element.textContent.trim()));
const money = (text) => Math.round(Number(text.replace(/[^0-9.-]/g, '')) * 100);

// Stock the generator binds rows to: one batch per rate, plenty of units, no serial numbers.
const stockRates = [0, 500, 1200, 1800, 2800];
const stockItem = (rate) => `Stock item ${rate / 100}`;
const customers = [
  { name: 'Anil Das', phone: '9895011111', placeOfSupply: homeState },
  { name: 'Kavya Iyer', phone: '9840022222', placeOfSupply: 'Tamil Nadu' },
  { name: 'Rahul Menon', phone: '9895033333', placeOfSupply: '' },
];

// A small generator with a seed, so a failing sale can be entered again by hand.
function random(seedValue) {
  let state = seedValue >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let value = state;
    value = Math.imul(value ^ (value >>> 15), value | 1);
    value ^= value + Math.imul(value ^ (value >>> 7), value | 61);
    return ((value ^ (value >>> 14)) >>> 0) / 4294967296;
  };
  const below = (count) => Math.floor(next() * count);
  return { chance: (p) => next() < p, pick: (list) => list[below(list.length)], below };
}

const rupees = (minor) => (minor / 100).toFixed(2);

function generatedSale(draw, gst, index) {
  const rows = Array.from({ length: 1 + draw.below(6) }, (_, row) => {
    const qty = draw.pick([1, 1, 2, 3, 0.5, 1.5, 2.25, 7.75]);
    if (draw.chance(0.3)) {
      const rate = draw.pick(stockRates);
      return { item: stockItem(rate), qty, ...(draw.chance(0.3) ? { total: rupees(1 + draw.below(900000)) } : {}) };
    }
    const priceMinor = draw.chance(0.1) ? 100 * (1 + draw.below(25000000)) : 1 + draw.below(5000000);
    const fields = { item: `Part ${index}-${row}`, ...(gst ? { hsn: '8517' } : {}), qty, price: rupees(priceMinor) };
    if (draw.chance(0.4)) fields.discount = rupees(draw.below(priceMinor + 1));
    if (gst) fields.gstRate = String(draw.pick([0, 5, 12, 18, 28]));
    if (draw.chance(0.2)) fields.total = rupees(1 + draw.below(5000000));
    return fields;
  });
  const roundOff = draw.chance(0.5) ? rupees(draw.below(201) - 100) : '0.00';
  return { gst, customer: draw.pick(customers), rows, roundOff };
}

// The sales that went wrong before the tax came from the rows.
const fixedSales = [
  { name: 'one row of ₹1,733.43 at 12 %', rows: [{ item: 'Charger', hsn: '8504', price: '1733.43', gstRate: '12' }] },
  {
    name: 'two crore rows at 18 % and 28 %',
    rows: [
      { item: 'Server rack', hsn: '8471', price: '25000000.00', gstRate: '18' },
      { item: 'Cooling plant', hsn: '8415', price: '50000000.00', gstRate: '28' },
    ],
  },
  {
    name: 'all rows at 0 % under GST',
    rows: [
      { item: 'Printed manual', hsn: '4901', price: '100.50', gstRate: '0' },
      { item: stockItem(0), qty: 2 },
    ],
  },
  { name: 'one row of odd GST', rows: [{ item: 'Cable', hsn: '8544', price: '65.63', gstRate: '18' }] },
].map((sale) => ({ gst: true, customer: customers[0], roundOff: '0.00', ...sale }));

async function openGstShop(t) {
  const app = await openSaleShop(t, { ...gstSettings, business_state: homeState });
  for (const rate of stockRates) {
    await seedPurchase(app, {
      itemDescription: stockItem(rate),
      quantity: 100000,
      gstRateBasisPoints: rate,
      totalMinor: 10000000,
      mrpMinor: 12345,
      saleRateMinor: 11111,
    });
  }
  for (const customer of customers) await ok(app, 'create_customer', { request: customer });
  return app;
}

async function setGst(app, on) {
  await ok(app, 'save_settings', {
    settings: [
      { key: 'gst_enabled', value: on ? 'true' : 'false' },
      { key: 'business_gstin', value: on ? gstSettings.business_gstin : '' },
    ],
  });
  await app.page.locator('[data-page="dashboard"]').first().click();
  await openAddSale(app);
}

async function enterSale(app, sale) {
  await fillCustomer(app, sale.customer.name, sale.customer.phone);
  for (const [index, row] of sale.rows.entries()) {
    if (index >= 5) await app.page.getByRole('button', { name: '+ Add Row' }).click();
    const { total, ...fields } = row;
    await fillSaleRow(app, index, total === undefined ? fields : { ...fields, total });
  }
  await app.page.locator('#direct-sale-round').fill(sale.roundOff);
  await app.page.locator('#direct-sale-round').evaluate((field) => field.blur());
  await settle(app.page);
  return {
    taxable: await summary(app, 'taxable'),
    gst: await summary(app, 'gst'),
    total: await summary(app, 'total'),
  };
}

// The figures the open invoice dialog prints on A5 and then on A4.
async function printedFigures(app) {
  const a5 = Object.fromEntries(
    await app.page.$$eval('.saved-invoice-model .saved-field', (fields) =>
      fields.map((field) => [field.classList[1], field.textContent]),
    ),
  );
  await app.page.selectOption('#invoice-model-layout', 'a4-portrait');
  const a4 = Object.fromEntries(
    (await texts(app, '.sales-print-total-row')).map((row) => {
      const [, label, value] = /^([A-Za-z ]+?)\s*(-?₹.*)$/.exec(row);
      return [label, value];
    }),
  );
  const rowsTotal = await app.page.textContent('.sales-print-table tfoot td:last-child');
  const a4Split = await app.page.textContent('.sales-print-split');
  return { a5, a4, rowsTotal, a4Split };
}

// CGST + SGST, or IGST, of a split line; 0 for no line.
function splitSum(text, interState) {
  if (!text.trim()) return 0;
  if (interState) return money(/IGST: (.+)$/.exec(text)[1]);
  const [cgst, sgst] = /CGST: (.+) · SGST: (.+)$/.exec(text).slice(1).map(money);
  assert.ok(cgst - sgst === 0 || cgst - sgst === 1, text);
  return cgst + sgst;
}

async function checkSale(app, sale, label) {
  const screen = await enterSale(app, sale);
  assert.match(await saveSale(app), /^Invoice .+ created\.$/, label);
  const stored = app.sent('create_invoice').at(-1).reply.ok;
  const taxable = stored.subtotalMinor - stored.discountMinor;
  assert.deepEqual(
    screen,
    { taxable: formatMoney(taxable), gst: formatMoney(stored.taxMinor), total: formatMoney(stored.totalMinor) },
    label,
  );
  assert.equal(stored.totalMinor, taxable + stored.taxMinor + stored.roundOffMinor, label);

  const printed = await printedFigures(app);
  // A bill without GST prints its net amount and no tax.
  const gst = stored.documentType === 'tax_invoice' || stored.taxMinor !== 0;
  const interState = !['', homeState.toLowerCase()].includes(
    String(stored.placeOfSupply ?? '')
      .trim()
      .toLowerCase(),
  );
  assert.deepEqual(
    [
      printed.a5['saved-invoice-total'],
      printed.a5['saved-invoice-tax_total'],
      printed.a5['saved-invoice-amount_payable'],
    ],
    [screen.taxable, gst ? screen.gst : undefined, screen.total],
    `${label}: A5`,
  );
  assert.deepEqual(
    [printed.a4[gst ? 'Taxable' : 'Net Amount'], printed.a4.GST, printed.a4['Grand Total']],
    [screen.taxable, gst ? screen.gst : undefined, screen.total],
    `${label}: A4`,
  );
  for (const split of [printed.a5['saved-invoice-tax_split'], printed.a4Split]) {
    assert.equal(splitSum(split, interState), stored.taxMinor, `${label}: ${split}`);
  }
  assert.equal(money(printed.rowsTotal) + money(printed.a4['Round Off']), stored.totalMinor, `${label}: A4 rows`);
  await closeDialogs(app);
  return stored;
}

test('the fixed sales that went wrong show, store and print one figure', async (t) => {
  const app = await openGstShop(t);
  await openAddSale(app);
  const stored = [];
  for (const sale of fixedSales) stored.push(await checkSale(app, sale, sale.name));
  assert.deepEqual(
    stored.map((invoice) => [invoice.taxMinor, invoice.totalMinor]),
    [
      [18572, 173343],
      [1475105932, 7500000000],
      [0, 32272],
      [1001, 6563],
    ],
  );
  assert.equal(stored[2].documentType, 'tax_invoice');
});

test('an invoice edited and saved keeps its figures, an older one takes the figures its screen shows', async (t) => {
  const app = await openGstShop(t);
  await openAddSale(app);
  const made = await checkSale(app, fixedSales[0], 'made');
  // Stored before the tax came from the rows: taxed at the blended rate, one paisa over the rows.
  const older = await checkSale(app, { ...fixedSales[0], customer: customers[1] }, 'older');
  const files = await readdir(app.dataHome, { recursive: true });
  const database = path.join(
    app.dataHome,
    files.find((file) => file.endsWith(path.join('zarn_data', 'zarn.db'))),
  );
  const sql = `UPDATE invoices SET tax_minor = 18573, total_minor = 173344 WHERE id = ${older.id}`;
  await promisify(execFile)('sqlite3', [database, sql]);
  assert.equal((await ok(app, 'get_job_invoice', { jobId: older.jobId })).totalMinor, 173344);

  for (const invoice of [made, older]) {
    const job = await ok(app, 'get_job_detail', { jobId: invoice.jobId });
    await app.page.evaluate((record) => window.saleScreen.openAddSaleForJob(record), job);
    await app.page.waitForSelector('#direct-sale-rows .direct-sale-row');
    await settle(app.page);
    const screen = [await summary(app, 'taxable'), await summary(app, 'gst'), await summary(app, 'total')];
    assert.deepEqual(screen, ['₹1,547.71', '₹185.72', '₹1,733.43'], invoice.invoiceNumber);
    assert.equal(await saveSale(app), 'Invoice changes saved.');
    const saved = app.sent('update_invoice').at(-1).reply.ok;
    for (const key of [
      'subtotalMinor',
      'discountMinor',
      'taxMinor',
      'roundOffMinor',
      'totalMinor',
      'taxRateBasisPoints',
    ]) {
      assert.equal(saved[key], made[key], `${invoice.invoiceNumber} ${key}`);
    }
    assert.equal(saved.description, made.description);
    await closeDialogs(app);
  }
});

test(`${generatedSales} generated sales (seed ${seed}) show, store and print one figure`, async (t) => {
  const app = await openGstShop(t);
  const draw = random(seed);
  const sales = Array.from({ length: generatedSales }, (_, index) => generatedSale(draw, index < 40, index));
  await openAddSale(app);
  for (const [index, sale] of sales.entries()) {
    if (index === 40) await setGst(app, false);
    const label = `sale ${index} of seed ${seed}: ${JSON.stringify(sale)}`;
    const stored = await checkSale(app, sale, label);
    if (!sale.gst) assert.deepEqual([stored.documentType, stored.taxMinor], ['invoice', 0], label);
  }
});
