import assert from 'node:assert/strict';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { fakePicker } from '../fake-picker.js';
import { settle, textOf } from '../shop.js';
import { applyPeriod, commandRows, march, openReports, openTab, reportRows, waitForRows } from './reports-shop.js';

test('Export CSV writes the exact bytes through the save window; a cancel shows nothing', async (t) => {
  const picker = await fakePicker(t);
  const folder = await mkdtemp(path.join(tmpdir(), 'orvo-csv-'));
  t.after(() => rm(folder, { recursive: true, force: true }));
  const app = await openReports(t, { env: picker.env });
  const { page } = app;
  const file = path.join(folder, 'customers.csv');

  await picker.answer(file);
  await page.click('#export-report');
  await page.waitForSelector('#notice .notice.success');
  assert.equal(await textOf(page, '#notice'), `CSV saved: ${file}`);
  assert.equal(app.sent('export_csv')[0].args.filename, 'customer-report.csv');
  const [anita, vikram] = await commandRows(app, 'customer_report');
  // Stored in UTC, written as Kolkata's local time.
  assert.deepEqual([anita.lastVisitAt, vikram.lastVisitAt], ['2024-03-05 10:00:00', '2024-03-05 10:00:00']);
  const expected =
    '\uFEFF"Customer","Phone","Email","Visits","Last visit","Paid spend"\r\n' +
    `"Rao, ""Anita""","9876500000","","1","2024-03-05 15:30:00","1180"\r\n` +
    `"Vikram","9000000002","","1","2024-03-05 15:30:00","0"`;
  assert.deepEqual(await readFile(file), Buffer.from(expected, 'utf8'));

  // The purchase export filters again with the dates in the form, and redraws the table to match.
  await openTab(app, 'gst');
  await page.click('[data-gst-register="purchase"]');
  await page.waitForSelector('#purchase-report-filter');
  await page.fill('#purchase-report-filter [name="from"]', '2024-03-31');
  await page.fill('#purchase-report-filter [name="to"]', '2024-04-01');
  const purchases = path.join(folder, 'purchases.csv');
  await picker.answer(purchases);
  await page.evaluate(() => document.getElementById('notice').replaceChildren());
  await page.click('#export-report');
  await page.waitForSelector('#notice .notice.success');
  const lines = (await readFile(purchases, 'utf8')).split('\r\n');
  assert.equal(
    lines[0],
    '\uFEFF"Date","Purchase invoice","Vendor","Vendor GSTIN","Item","HSN","Serial","Quantity","Taxable","CGST","SGST","IGST","Total"',
  );
  assert.deepEqual(
    lines
      .slice(1)
      .map((line) => line.split(',')[6])
      .sort(),
    ['"SN-APRIL"', '"SN-LAST"'],
  );
  assert.equal(lines[1].split(',').slice(7).join(','), '"1","100","9","9","0","118"');
  assert.equal((await reportRows(app)).length, 2);

  // A cancelled save window: no notice, no file.
  // No answer left: the stand-in cancels.
  await page.evaluate(() => document.getElementById('notice').replaceChildren());
  await page.click('#export-report');
  while (!app.sent('export_csv')[2]?.reply) await new Promise((resolve) => setTimeout(resolve, 20));
  await settle(page);
  assert.equal(await textOf(page, '#notice'), '');
  assert.equal(app.sent('export_csv').length, 3);
  assert.deepEqual(app.sent('export_csv')[2].reply, { ok: null });
});

test('narrow screens label every cell with its column; a spanning row has no labels', async (t) => {
  const app = await openReports(t);
  const { page } = app;
  await page.setViewportSize({ width: 700, height: 600 });
  await openTab(app, 'service');
  await applyPeriod(app, 'service-report-filter', march);
  await waitForRows(app, 'JOB-');
  const labels = await page.$$eval('#report-table tbody tr:first-child td', (cells) =>
    cells.map((cell) => [cell.dataset.label, getComputedStyle(cell, '::before').content]),
  );
  assert.deepEqual(labels, [
    ['Job', '"Job"'],
    ['Customer / Device', '"Customer / Device"'],
    ['Status', '"Status"'],
    ['Technician / Source', '"Technician / Source"'],
    ['Billed', '"Billed"'],
    ['Action', '"Action"'],
  ]);
  assert.equal(await page.$eval('#report-table thead', (head) => getComputedStyle(head).display), 'none');
  await app.screenshot('reports-service-700');

  await applyPeriod(app, 'service-report-filter', { from: '2024-04-01', to: '2024-04-30' });
  await waitForRows(app, 'No matching service jobs.');
  assert.equal(await page.$eval('#report-table tbody td', (cell) => cell.dataset.label ?? null), null);
});

test('the service source dialog: a vendor is required when outsourced; a save reloads the report', async (t) => {
  const app = await openReports(t);
  const { page } = app;
  await openTab(app, 'service');
  await applyPeriod(app, 'service-report-filter', march);
  await waitForRows(app, 'JOB-');
  const { repair } = app.seeded;

  await page.click(`[data-source-job="${repair.id}"]`);
  await page.waitForSelector('#source-form');
  assert.equal(await textOf(page, '.whatsapp-head .eyebrow'), repair.jobNumber);
  assert.equal(await page.inputValue('#source-form [name="source"]'), 'in_house');
  assert.equal(await page.inputValue('#source-form [name="cost"]'), '0');
  await page.selectOption('#source-form [name="source"]', 'outsourced');
  await page.fill('#source-form [name="vendor"]', '   ');
  await page.click('#source-form [type="submit"]');
  await page.waitForSelector('#notice .notice.error');
  assert.equal(await textOf(page, '#notice'), 'Vendor is required for outsourced service.');
  assert.equal(app.sent('set_job_outsource').length, 0);

  await page.fill('#source-form [name="vendor"]', ' Chip Lab ');
  await page.fill('#source-form [name="cost"]', '19.99');
  const reloads = app.sent('service_report').length;
  await page.click('#source-form [type="submit"]');
  await page.waitForSelector('#source-form', { state: 'detached' });
  assert.equal(await textOf(page, '#notice'), 'Service source saved.');
  assert.deepEqual(app.sent('set_job_outsource')[0].args, {
    jobId: repair.id,
    outsourced: true,
    vendor: 'Chip Lab',
    costMinor: 1999,
  });
  await page.waitForSelector(`[data-source-job="${repair.id}"]:text("Edit source")`);
  assert.equal(app.sent('service_report').length, reloads + 1);
  assert.deepEqual(app.sent('service_report').at(-1).args, { ...march, outsourcedOnly: false });

  // Reopened, it shows what was saved.
  await page.click(`[data-source-job="${repair.id}"]`);
  await page.waitForSelector('#source-form');
  assert.equal(await page.inputValue('#source-form [name="vendor"]'), 'Chip Lab');
  assert.equal(await page.inputValue('#source-form [name="cost"]'), '19.99');
  await app.screenshot('reports-service-source-800x600');
  assert.deepEqual(app.pageErrors, []);
});

test('pictures of each tab at 800x600 and wide', async (t) => {
  const app = await openReports(t);
  const { page } = app;
  const tabs = [
    ['customers', null],
    ['service', 'service-report-filter'],
    ['outsource', 'outsource-dates'],
    ['gst', 'gst-custom'],
  ];
  for (const [width, height] of [
    [800, 600],
    [1440, 900],
  ]) {
    await page.setViewportSize({ width, height });
    for (const [key, form] of tabs) {
      await openTab(app, key);
      if (form) {
        await applyPeriod(app, form, march);
        await waitForRows(app, key === 'gst' ? 'INV-' : 'JOB-');
      }
      await app.screenshot(`reports-${key}-${width}x${height}`);
    }
    await page.click('[data-gst-register="purchase"]');
    await page.waitForSelector('#purchase-report-filter');
    await applyPeriod(app, 'purchase-report-filter', march);
    await settle(page);
    await app.screenshot(`reports-purchase-${width}x${height}`);
  }
  assert.deepEqual(app.pageErrors, []);
});
