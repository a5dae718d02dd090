import assert from 'node:assert/strict';
import { test } from 'node:test';
import { settle } from '../shop.js';
import { holdReplies, openSeededShop, takeIn } from './jobs-shop.js';

// Back to job from a job's sale opens the dashboard and the job's dialog over it at once. The dashboard's
// figures come after the dialog was put up; drawn over the whole view they took the dialog away.
test('Add sale’s Back to job leaves the job’s dialog open over the dashboard drawn under it', async (t) => {
  let job;
  const app = await openSeededShop(t, async (call) => (job = await takeIn(call, { customerName: 'Meera Nair' })));
  await app.page.click('.job-row');
  await app.page.click('#add-sale');
  await app.page.waitForSelector('#sales-context-back');
  await settle(app.page);

  // The dashboard's reply is held until the job's dialog has loaded, then handed over.
  const held = await holdReplies(app.page, 'dashboard_summary');
  await app.page.click('#sales-context-back');
  await app.page.waitForSelector('.job-detail-modal');
  await app.page.waitForFunction(() => window.heldReplies.length === 1);
  await held.release();
  await app.page.waitForSelector('.dashboard-view', { state: 'attached' });
  await settle(app.page);

  assert.equal(await app.page.locator('.job-detail-modal').count(), 1);
  assert.match(await app.page.textContent('.job-detail-modal .eyebrow'), new RegExp(job.jobNumber));
  assert.equal(await app.page.isVisible('.dashboard-view'), false, 'the dashboard waits under the dialog');
  await app.page.click(".job-detail-modal [aria-label='Close']");
  assert.equal(await app.page.isVisible('.dashboard-view'), true);
  assert.equal(await app.page.textContent('header h1'), 'Dashboard');
  assert.deepEqual(app.pageErrors, []);
});
