import assert from 'node:assert/strict';
import { test } from 'node:test';
import { settle, textOf } from '../shop.js';
import {
  failCommand,
  holdReplies,
  openSeededShop,
  openedJobs,
  tableRows,
  takeIn,
  withJobDetailStub,
} from './jobs-shop.js';

// Three jobs of two customers; the second has a serial number.
async function seedJobs(call) {
  await takeIn(call, { customerName: 'Anita Rao', phone: '9000000001', brand: 'Dell', model: 'Inspiron 15' });
  await takeIn(call, { customerName: 'Vikram', phone: '9000000002', deviceType: 'Mobile', serialNumber: 'IMEI-3561' });
  await takeIn(call, { customerName: 'Anita Rao', phone: '9000000001', deviceType: 'Printer' });
}

const shownNumbers = (page) => page.$$eval('#results strong', (cells) => cells.map((cell) => cell.textContent));

async function openSearch(t) {
  const app = await openSeededShop(t, seedJobs);
  await app.page.click('.navigation-dock [data-page="search"]');
  await app.page.waitForSelector('#results tr.job-row');
  return app;
}

test('the search page lists the latest jobs at once, then searches on the button and on Enter', async (t) => {
  const app = await openSearch(t);
  const { page } = app;
  assert.equal(await textOf(page, 'header h1'), 'Search jobs');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'search-input');
  assert.equal(await textOf(page, '.search-panel .helper'), 'Leave empty to show the latest 100 jobs.');
  assert.deepEqual(
    app.sent('search_jobs').map((entry) => entry.args),
    [{ term: '' }],
  );
  assert.deepEqual(await shownNumbers(page), ['JOB-00003', 'JOB-00002', 'JOB-00001']);
  await app.screenshot('search-800x600');

  // The term goes as typed; the back end trims it and matches the serial number too.
  await page.fill('#search-input', ' imei-35 ');
  await page.press('#search-input', 'Enter');
  await page.waitForFunction(() => document.querySelectorAll('#results tr.job-row').length === 1);
  assert.deepEqual(await tableRows(page, '#results'), [
    [
      `JOB-00002\n${new Intl.DateTimeFormat('en-GB', { timeZone: 'Asia/Kolkata' }).format(new Date())}`,
      'Vikram\n9000000002',
      'Mobile',
      'Received',
      'Normal',
    ],
  ]);
  await page.fill('#search-input', 'nothing like it');
  await page.click('#search-button');
  // "Searching…" shows in the same empty cell until the reply comes.
  await page.waitForFunction(() => document.getElementById('results').textContent === 'No jobs found.');
  assert.deepEqual(
    app.sent('search_jobs').map((entry) => entry.args.term),
    ['', ' imei-35 ', 'nothing like it'],
  );

  // The header's search goes to this page and searches for its term after the page's own empty search.
  await page.click('.navigation-dock [data-page="dashboard"]');
  await page.fill('#workspace-search input[name="term"]', '9000000001');
  await page.press('#workspace-search input[name="term"]', 'Enter');
  await page.waitForFunction(() => document.querySelectorAll('#results tr.job-row').length === 2);
  assert.deepEqual(await shownNumbers(page), ['JOB-00003', 'JOB-00001']);
  assert.equal(await page.inputValue('#search-input'), '9000000001');
  await page.setViewportSize({ width: 1440, height: 900 });
  await app.screenshot('search-1440x900');
  assert.deepEqual(app.pageErrors, []);
});

test('of two quick searches only the second draws its rows, even when the first reply comes last', async (t) => {
  const app = await openSearch(t);
  const { page } = app;
  const held = await holdReplies(page, 'search_jobs');
  await page.fill('#search-input', 'anita');
  await page.click('#search-button');
  assert.equal(await textOf(page, '#results'), 'Searching…');
  await page.fill('#search-input', 'vikram');
  await page.press('#search-input', 'Enter');
  assert.equal(await held.count(), 2);
  await held.release(1);
  await page.waitForSelector('#results tr.job-row');
  await held.release(0);
  await settle(page);
  assert.deepEqual(await shownNumbers(page), ['JOB-00002']);
});

test('a failed search shows its error in the results; an older one that fails is dropped', async (t) => {
  const app = await openSearch(t);
  const { page } = app;
  await failCommand(page, 'search_jobs', 'Database error: <i>database is locked</i>');
  await page.click('#search-button');
  await page.waitForFunction(() => document.querySelector('#results td.empty')?.textContent.startsWith('Database'));
  assert.equal(await textOf(page, '#results td.empty'), 'Database error: <i>database is locked</i>');
  assert.equal(await page.locator('#results i').count(), 0);

  // An older search failing after a newer one has drawn its rows changes nothing.
  await app.load();
  await page.click('.navigation-dock [data-page="search"]');
  await page.waitForSelector('#results tr.job-row');
  // The next search fails; both replies wait.
  await page.evaluate(() => {
    const send = window.__orvoHostTransport;
    let failed = false;
    window.__orvoHostTransport = (text, inFlight) => {
      if (failed || JSON.parse(text).cmd !== 'search_jobs') return send(text, inFlight);
      failed = true;
      return Promise.resolve(JSON.stringify({ error: 'Database error: database is locked' }));
    };
  });
  const held = await holdReplies(page, 'search_jobs');
  await page.fill('#search-input', 'anita');
  await page.click('#search-button');
  await page.fill('#search-input', 'vikram');
  await page.click('#search-button');
  await held.release(1);
  await page.waitForSelector('#results tr.job-row');
  await held.release(0);
  await settle(page);
  assert.deepEqual(await shownNumbers(page), ['JOB-00002']);
});

test('a search result opens its job by click, Enter and Space', async (t) => {
  const app = await openSearch(t);
  const { page } = app;
  const rows = await page.$$eval('#results tr.job-row', (all) => all.map((row) => Number(row.dataset.jobId)));
  await withJobDetailStub(page, 'search');
  await page.evaluate(() => window.jobScreen.showSearchJobs());
  await page.waitForSelector('#results tr.job-row');
  const row = (index) => page.locator('#results tr.job-row').nth(index);
  await row(0).click();
  await row(1).focus();
  await page.keyboard.press('Enter');
  await row(2).focus();
  await page.keyboard.press('Space');
  // A second search draws new rows, which open their job once per click.
  await page.click('#search-button');
  await page.waitForSelector('#results tr.job-row');
  await row(0).click();
  assert.deepEqual(await openedJobs(page), [rows[0], rows[1], rows[2], rows[0]]);
});
