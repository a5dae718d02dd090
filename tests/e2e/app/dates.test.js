import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { createInvoice, pdfFacts } from '../billing/support.js';
import { paths } from '../harness.js';
import { ok, openSeededShop, sql } from '../jobs/jobs-shop.js';
import { settle } from '../shop.js';
import { gstSettings, newPurchase, openPage } from '../stock/stock-support.js';

// Each date has a day above 12, so the two orders cannot be mistaken for each other. The invoice's moment is
// late on the 15th in UTC, the 16th in India.
const received = '13/12/2026';
const promised = '20/12/2026';
const issued = '16/12/2026';
const purchased = '14/12/2026';

async function printedText(page, name) {
  await mkdir(paths.artifacts, { recursive: true });
  const file = path.join(paths.artifacts, `${name}.pdf`);
  await page.pdf({ path: file, preferCSSPageSize: true });
  return (await pdfFacts(file)).text;
}

const shownText = (page, selector) => page.locator(selector).first().innerText();

test('under a US English browser every date shown and printed is day first', async (t) => {
  let invoice;
  const app = await openSeededShop(
    t,
    async (call, shop) => {
      invoice = await createInvoice(shop, {}, { promisedAt: '2026-12-20' });
      await ok(call, 'create_purchase', { request: newPurchase({ purchaseDate: '2026-12-14' }) });
      await sql(
        shop,
        "UPDATE jobs SET received_at = '2026-12-13 06:00:00'; UPDATE invoices SET issued_at = '2026-12-15 20:00:00'",
      );
    },
    { locale: 'en-US', settings: gstSettings },
  );
  const { page } = app;
  // The browser's own formatting writes the month first, as the system of most shops does.
  assert.equal(await page.evaluate(() => new Date(2026, 11, 13).toLocaleDateString()), '12/13/2026');
  const monthFirst = /\b12\/1[3-6]\/2026|12\/20\/2026/;

  await page.waitForSelector('#dashboard-job-list tr');
  assert.ok((await shownText(page, '#dashboard-job-list tr')).includes(received), 'the dashboard');

  await page.click(`.job-row:has-text("${invoice.jobNumber}")`);
  await page.waitForSelector('.job-detail-modal');
  await page.click('#print-job');
  await page.waitForSelector('.print-preview-overlay .custom-print-sheet');
  for (const [choice, sheet, dates] of [
    ['a5-landscape', '.custom-print-sheet', [received]],
    ['a5-portrait', '.jobcard-a5-model', [received]],
    ['thermal-80', '.print-sheet.thermal-80', [received, promised]],
  ]) {
    await page.selectOption('#job-card-paper', choice);
    await page.waitForSelector(`.workspace-print-pages > ${sheet}`);
    const text = await printedText(page, `dates-job-card-${choice}`);
    for (const date of dates) assert.ok(text.includes(date), `${choice}: ${date} in\n${text}`);
    assert.doesNotMatch(text, monthFirst, choice);
  }
  await page.click('#close-print');
  await page.keyboard.press('Escape');

  await page.locator('[data-page="billing"]').first().click();
  await page.waitForSelector('#invoice-list .invoice-row');
  assert.ok((await shownText(page, '#invoice-list .invoice-row')).includes(issued), 'the billing list');
  await page.click('#invoice-list .invoice-row');
  await page.waitForSelector('.invoice-document > .invoice-sheet');
  // The dialog hands its sheet to printing when Print is pressed; the print dialog itself is left out.
  await page.evaluate(() => (window.print = () => {}));
  for (const choice of ['a5-landscape', 'a4-portrait']) {
    await page.selectOption('#invoice-model-layout', choice);
    await settle(page);
    await page.click('#print');
    const text = await printedText(page, `dates-invoice-${choice}`);
    assert.ok(text.includes(issued), `${choice}: ${issued} in\n${text}`);
    assert.doesNotMatch(text, monthFirst, choice);
  }
  await page.keyboard.press('Escape');

  await openPage(app, 'purchases', '#purchase-model-form');
  await openPage(app, 'purchase-register', '#purchase-list');
  await page.waitForSelector('#purchase-list [data-edit-purchase]');
  assert.ok((await shownText(page, '#purchase-list > tr')).includes(purchased), 'the purchase register');
});
