// What the job screens' browser tests share: jobs and customers seeded through the real commands, a word with
// the database for what no command writes, replies held back or failed in the page's transport, and the job
// screens drawn with a stand-in for the job detail dialog.

import { execFile } from 'node:child_process';
import path from 'node:path';
import { promisify } from 'node:util';
import { importModule, openShop, pageLoaded } from '../shop.js';

// A registered shop holding what `seed(call, app)` made through the back end's `call` before the page
// loaded.
export async function openSeededShop(t, seed, options = {}) {
  const app = await openShop(t, { ...options, load: false });
  await seed((cmd, args) => app.call(cmd, args), app);
  await app.load();
  await pageLoaded(app.page);
  return app;
}

// A NewJobRequest with every required key; `changes` replaces or adds keys.
export const intake = (changes = {}) => ({
  customerName: 'Anita Rao',
  phone: '9876500000',
  deviceType: 'Laptop',
  issueDescription: 'Does not power on',
  priority: 'normal',
  ...changes,
});

// The reply of a command sent straight to the back end; a refusal fails the test.
export async function ok(call, cmd, args = {}) {
  const reply = await call(cmd, args);
  if ('error' in reply) throw new Error(`${cmd}: ${reply.error}`);
  return reply.ok;
}

export const takeIn = (call, changes) => ok(call, 'create_job', { request: intake(changes) });

// A motherboard of job `jobId` sent to a chip-level lab on 10 March 2024, its charge not paid yet; `changes`
// replaces or adds keys.
export const sendOut = (call, jobId, changes = {}) =>
  ok(call, 'add_outsource_record', {
    request: {
      jobId,
      agencyName: 'Chennai Chip Level Experts',
      itemDescription: 'Motherboard',
      workDetails: 'Chip-level repair',
      sentAt: '2024-03-10',
      chargeMinor: 1250000,
      paymentStatus: 'unpaid',
      ...changes,
    },
  });

// Runs one SQL statement on the shop's working database (between commands, which hold no connection).
export async function sql(app, statement) {
  const database = path.join(app.dataDir, 'zarn_data', 'zarn.db');
  await promisify(execFile)('sqlite3', [database, statement]);
}

// From now on the page's replies to `cmd` wait until released, the oldest first unless told otherwise:
// `await held.release(index)`; `held.count()` tells how many wait. The request itself reaches the back end
// at once.
export async function holdReplies(page, cmd) {
  await page.evaluate((name) => {
    const send = window.__orvoHostTransport;
    const waiting = [];
    window.heldReplies = waiting;
    window.__orvoHostTransport = (text, inFlight) => {
      const reply = send(text, inFlight);
      if (JSON.parse(text).cmd !== name) return reply;
      return new Promise((resolve) => waiting.push(() => resolve(reply)));
    };
  }, cmd);
  return {
    count: () => page.evaluate(() => window.heldReplies.length),
    release: (index = 0) => page.evaluate((at) => window.heldReplies.splice(at, 1)[0](), index),
  };
}

// From now on the page's requests of `cmd` fail with `error` without reaching the back end.
export async function failCommand(page, cmd, error) {
  await page.evaluate(
    ([name, text]) => {
      const send = window.__orvoHostTransport;
      window.__orvoHostTransport = (request, inFlight) =>
        JSON.parse(request).cmd === name ? Promise.resolve(JSON.stringify({ error: text })) : send(request, inFlight);
    },
    [cmd, error],
  );
}

// The job screens as fresh instances of their modules in the page, drawing into the page's root against the
// real back end, with the job detail dialog standing in as a stub that records the ids it is asked to open
// (`openedJobs(page)`). Style sheets come as empty modules, as in the node tests. Resolves with the name of
// the screen module on window.
export async function withJobDetailStub(page, screen) {
  await page.route('**/frontend/**/*.css', (route) => route.fulfill({ contentType: 'text/javascript', body: '' }));
  await page.route('**/frontend/screens/jobs/job-detail/open-job-detail.js', (route) =>
    route.fulfill({
      contentType: 'text/javascript',
      body: 'export function openJobDetail(jobId) { (window.openedJobs ??= []).push(jobId); }',
    }),
  );
  await importModule(page, `/frontend/screens/jobs/${screen}/screen.js`, 'jobScreen');
}

export const openedJobs = (page) => page.evaluate(() => window.openedJobs ?? []);

// The rows of a table body as the texts of their cells.
export const tableRows = (page, body) =>
  page.$$eval(`${body} > tr`, (rows) => rows.map((row) => [...row.cells].map((cell) => cell.innerText.trim())));
