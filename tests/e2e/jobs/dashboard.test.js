import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openShop, settle, textOf } from '../shop.js';
import {
  failCommand,
  holdReplies,
  ok,
  openSeededShop,
  openedJobs,
  sql,
  tableRows,
  takeIn,
  withJobDetailStub,
} from './jobs-shop.js';

// Seven jobs, the first the oldest: one ready, one delivered with a warranty and a paid invoice, one
// cancelled, one awaiting parts; and a customer added by hand.
async function seedShop(call) {
  const jobs = [];
  for (const [index, changes] of [
    { customerName: 'Anita Rao', phone: '9000000001', brand: 'Dell', model: 'Inspiron 15' },
    { customerName: 'Vikram', phone: '9000000002', deviceType: 'Mobile', brand: 'Samsung', model: 'A52' },
    { customerName: 'Meera', phone: '9000000003', deviceType: 'Printer', brand: 'HP' },
    { customerName: 'Joseph', phone: '9000000004', deviceType: 'Tablet', priority: 'high' },
    { customerName: 'Fatima', phone: '9000000005', deviceType: 'Mobile', priority: 'urgent' },
    { customerName: 'Suresh', phone: '9000000006', deviceType: 'Desktop' },
    { customerName: 'Lakshmi', phone: '9000000007', deviceType: 'Watch' },
  ].entries())
    jobs[index] = await takeIn(call, changes);
  const setStatus = (job, status) => ok(call, 'update_job_status', { request: { jobId: job.id, status } });
  await setStatus(jobs[1], 'ready');
  await setStatus(jobs[2], 'delivered');
  await ok(call, 'set_job_warranty', { jobId: jobs[2].id, warrantyDays: 30 });
  await setStatus(jobs[3], 'cancelled');
  await setStatus(jobs[4], 'awaiting_parts');
  const invoice = {
    jobId: jobs[2].id,
    documentType: 'invoice',
    description: 'Head cleaning',
    subtotalMinor: 50000,
    discountMinor: 0,
    roundOffMinor: 0,
    taxRateBasisPoints: 0,
    paymentStatus: 'paid',
  };
  await ok(call, 'create_invoice', { request: invoice });
  await ok(call, 'create_customer', { request: { name: 'Walk-in Kiran', phone: '9000000099' } });
  return jobs;
}

const figures = (page) =>
  page.$$eval('.stat-card', (cards) =>
    cards.map((card) => [
      card.querySelector('.stat-label').textContent,
      card.querySelector('.stat-value').textContent,
      card.querySelector('.stat-note').textContent,
    ]),
  );

const overview = (page) =>
  page.$$eval('.workshop-summary dl > div', (rows) =>
    rows.map((row) => [row.querySelector('dt').textContent, row.querySelector('dd').textContent]),
  );

test('the dashboard shows the day’s figures, the six newest jobs and the ways to the daily work', async (t) => {
  const app = await openSeededShop(t, seedShop, { settings: { business_name: 'Sai Mobile Care' } });
  await app.page.waitForSelector('#dashboard-job-list tr');
  const { page } = app;

  assert.equal(await textOf(page, 'header h1'), 'Dashboard');
  assert.equal(await textOf(page, '.dashboard-intro h2'), 'Sai Mobile Care');
  assert.equal(await textOf(page, '.dashboard-intro p'), 'Your service centre at a glance.');
  assert.deepEqual(await figures(page), [
    ['Open jobs', '5', 'All active repairs'],
    ['Received today', '7', 'New service intake'],
    ['Ready to collect', '1', 'Ready for customers'],
    ['Delivered today', '1', 'Completed jobs'],
  ]);
  assert.deepEqual(await overview(page), [
    ['Revenue today', '₹500.00'],
    ['Revenue this month', '₹500.00'],
    ['Warranty jobs', '1'],
    ['Customers', '8'],
  ]);

  // Day first, two digits each: dd/mm/yyyy.
  const today = new Intl.DateTimeFormat('en-GB', { timeZone: 'Asia/Kolkata' }).format(new Date());
  assert.deepEqual(await tableRows(page, '#dashboard-job-list'), [
    [`JOB-00007\n${today}`, 'Lakshmi\n9000000007', 'Watch', 'Received', 'Normal'],
    [`JOB-00006\n${today}`, 'Suresh\n9000000006', 'Desktop', 'Received', 'Normal'],
    [`JOB-00005\n${today}`, 'Fatima\n9000000005', 'Mobile', 'Awaiting Parts', 'Urgent'],
    [`JOB-00004\n${today}`, 'Joseph\n9000000004', 'Tablet', 'Cancelled', 'High'],
    [`JOB-00003\n${today}`, 'Meera\n9000000003', 'HP Printer', 'Delivered', 'Normal'],
    [`JOB-00002\n${today}`, 'Vikram\n9000000002', 'Samsung A52 Mobile', 'Ready', 'Normal'],
  ]);
  assert.equal(await textOf(page, '#dashboard-job-count'), 'Showing 6 of 6 recent jobs');
  const firstRow = await page.$eval('#dashboard-job-list tr', (row) => ({
    label: row.getAttribute('aria-label'),
    title: row.title,
    tabIndex: row.tabIndex,
    badges: [...row.querySelectorAll('.badge')].map((badge) => badge.className),
  }));
  assert.deepEqual(firstRow, {
    label: 'Open job JOB-00007',
    title: 'Open job details',
    tabIndex: 0,
    badges: ['badge received', 'badge normal'],
  });

  await app.screenshot('dashboard-800x600');
  await page.setViewportSize({ width: 1440, height: 900 });
  await app.screenshot('dashboard-1440x900');

  // The ways on: each goes to its page.
  for (const [control, title] of [
    ['.dashboard-intro .button', 'New service job'],
    ['.recent-panel .link-button', 'Search jobs'],
    ['.quick-actions [data-page="customers"]', 'Add customer'],
    ['.quick-actions [data-page="billing"]', 'Sales'],
  ]) {
    await page.click('[data-page="dashboard"]');
    await page.waitForSelector('.dashboard-view');
    await page.click(control);
    assert.equal(await textOf(page, 'header h1'), title, control);
  }
  await page.click('[data-page="dashboard"]');
  await page.waitForSelector('.dashboard-view');
  await page.setViewportSize({ width: 390, height: 800 });
  await app.screenshot('dashboard-390x800');
  assert.deepEqual(app.pageErrors, []);
});

test('the filter narrows the recent jobs by text and status, and the footer counts them', async (t) => {
  const app = await openSeededShop(t, seedShop);
  const { page } = app;
  await page.waitForSelector('#dashboard-job-list tr.job-row');
  const shownNumbers = () =>
    page.$$eval('#dashboard-job-list strong', (cells) => cells.map((cell) => cell.textContent));
  const sentBefore = app.commands.length;

  const cases = [
    // Text trimmed, in any letter case, in the number, the name, the phone or the device.
    ['  RA  ', 'all', ['JOB-00003', 'JOB-00002'], 'Showing 2 of 6 recent jobs'],
    ['job-00004', 'all', ['JOB-00004'], 'Showing 1 of 6 recent jobs'],
    ['000006', 'all', ['JOB-00006'], 'Showing 1 of 6 recent jobs'],
    ['samsung', 'all', ['JOB-00002'], 'Showing 1 of 6 recent jobs'],
    ['', 'ready', ['JOB-00002'], 'Showing 1 of 6 recent jobs'],
    ['', 'awaiting_parts', ['JOB-00005'], 'Showing 1 of 6 recent jobs'],
    ['mobile', 'cancelled', [], 'Showing 0 of 6 recent jobs'],
    [
      '',
      'all',
      ['JOB-00007', 'JOB-00006', 'JOB-00005', 'JOB-00004', 'JOB-00003', 'JOB-00002'],
      'Showing 6 of 6 recent jobs',
    ],
  ];
  for (const [text, status, shown, footer] of cases) {
    await page.selectOption('#dashboard-status-filter', status);
    await page.fill('#dashboard-job-search', text);
    const label = `${JSON.stringify(text)} ${status}`;
    assert.deepEqual(await shownNumbers(), shown, label);
    assert.equal(await textOf(page, '#dashboard-job-count'), footer, label);
    if (shown.length === 0) assert.equal(await textOf(page, '#dashboard-job-list td.empty'), 'No jobs found.');
  }
  assert.equal(app.commands.length, sentBefore, 'the filter asks nothing of the back end');
});

test('a shop without jobs shows an empty list, and the heading falls back to "Business"', async (t) => {
  const app = await openShop(t, { settings: { business_name: '' } });
  const { page } = app;
  await page.waitForSelector('#dashboard-job-count');
  assert.equal(await textOf(page, '.dashboard-intro h2'), 'Business');
  assert.deepEqual(await tableRows(page, '#dashboard-job-list'), [['No jobs found.']]);
  assert.equal(await page.$eval('#dashboard-job-list td', (cell) => cell.colSpan), 5);
  assert.equal(await textOf(page, '#dashboard-job-count'), 'Showing 0 of 0 recent jobs');
  assert.deepEqual(
    (await figures(page)).map(([, value]) => value),
    ['0', '0', '0', '0'],
  );
});

test('a recent job opens by click, Enter and Space, also after the filter drew its rows again', async (t) => {
  const app = await openSeededShop(t, seedShop);
  const { page } = app;
  await page.waitForSelector('#dashboard-job-list tr.job-row');
  const ids = Object.fromEntries(
    (await ok(app.call.bind(app), 'dashboard_summary')).recentJobs.map((job) => [job.jobNumber, job.id]),
  );
  await withJobDetailStub(page, 'dashboard');
  await page.evaluate(() => window.jobScreen.showDashboard());
  await page.waitForSelector('#dashboard-job-list tr.job-row');

  const row = (number) => page.locator('#dashboard-job-list tr.job-row', { hasText: number });
  await row('JOB-00006').click();
  await row('JOB-00005').focus();
  await page.keyboard.press('Enter');
  await row('JOB-00004').focus();
  const scrolled = () => page.evaluate(() => document.getElementById('view').scrollTop);
  const before = await scrolled();
  await page.keyboard.press('Space');
  assert.equal(await scrolled(), before, 'Space opens the job instead of scrolling the view');
  await page.fill('#dashboard-job-search', 'vikram');
  await row('JOB-00002').click();
  await page.fill('#dashboard-job-search', '');
  await row('JOB-00002').click();
  assert.deepEqual(await openedJobs(page), [
    ids['JOB-00006'],
    ids['JOB-00005'],
    ids['JOB-00004'],
    ids['JOB-00002'],
    ids['JOB-00002'],
  ]);
});

test('a dashboard that arrives after the user has moved on leaves the new page alone', async (t) => {
  const app = await openSeededShop(t, seedShop);
  const { page } = app;
  await page.waitForSelector('.dashboard-view');
  const held = await holdReplies(page, 'dashboard_summary');
  await page.click('[data-page="dashboard"]');
  assert.equal(await textOf(page, '#view .loading'), 'Loading dashboard…');
  await page.click('.navigation-dock [data-page="new-job"]');
  await page.fill('[name="customerName"]', 'Typed meanwhile');
  await held.release();
  await settle(page);
  assert.equal(await page.locator('.dashboard-view, #view .loading').count(), 0);
  assert.equal(await page.inputValue('[name="customerName"]'), 'Typed meanwhile');
  assert.equal(await textOf(page, 'header h1'), 'New service job');
});

test('a dashboard that cannot load shows its error as text', async (t) => {
  const app = await openShop(t);
  const { page } = app;
  await page.waitForSelector('.dashboard-view');
  await failCommand(page, 'dashboard_summary', 'Database error: <b>disk I/O error</b>');
  await page.click('[data-page="dashboard"]');
  await page.waitForSelector('#view .error-box');
  assert.equal(await textOf(page, '#view .error-box'), 'Database error: <b>disk I/O error</b>');
  assert.equal(await page.locator('#view b').count(), 0);
});

test('a receipt late in the evening in UTC shows the next day where local time is ahead', async (t) => {
  const app = await openSeededShop(t, async (call, shop) => {
    await takeIn(call);
    await sql(shop, "UPDATE jobs SET received_at = '2024-03-17 20:15:00'");
  });
  await app.page.waitForSelector('#dashboard-job-list tr.job-row');
  // 20:15 UTC is 01:45 the next morning in India.
  assert.equal(await textOf(app.page, '#dashboard-job-list tr.job-row small'), '18/03/2024');
});
