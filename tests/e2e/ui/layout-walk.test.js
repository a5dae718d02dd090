import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { fakePicker } from '../fake-picker.js';
import { openShop, settle } from '../shop.js';

// A new shop's walk through the screens, at the window's own size and at a laptop's: on each screen every
// control, scrolled into view as the owner would scroll, shows its centre uncovered, the page never scrolls
// sideways, no caption is cut, and the message a step leaves is inside the window.

const sizes = [
  { width: 1366, height: 768 },
  { width: 800, height: 600 },
];

// What is wrong with the screen on show, in words: run in the page. The part looked at is the newest panel
// of the view when a dialog is open, else the view.
function layoutFaults() {
  const faults = [];
  const name = (element) =>
    [
      element.tagName.toLowerCase(),
      element.id && `#${element.id}`,
      element.getAttribute('name') && `[name=${element.getAttribute('name')}]`,
      element.dataset.sale && `[data-sale=${element.dataset.sale}]`,
      element.dataset.purchase && `[data-purchase=${element.dataset.purchase}]`,
      ` "${(element.getAttribute('aria-label') ?? element.textContent ?? '').trim().slice(0, 30)}"`,
    ]
      .filter(Boolean)
      .join('');
  const view = document.getElementById('view');
  for (const box of [document.documentElement, document.body, document.querySelector('.app-shell main'), view])
    if (box && box.scrollWidth > box.clientWidth + 1)
      faults.push(`${name(box)} is ${box.scrollWidth - box.clientWidth}px too wide`);
  const panels = [...view.querySelectorAll(':scope > .workspace-native-panel:not([data-workspace-covered])')];
  const scope = panels.at(-1) ?? view;
  const shown = (element) => element.getClientRects().length > 0 && getComputedStyle(element).visibility !== 'hidden';
  for (const element of scope.querySelectorAll('*')) {
    const style = getComputedStyle(element);
    if (style.textOverflow === 'ellipsis' && shown(element) && element.scrollWidth > element.clientWidth + 1)
      faults.push(`${name(element)} is cut`);
  }
  // A list that scrolls by itself keeps room for more than a line: squeezed, it shows one note at a time.
  for (const element of scope.querySelectorAll(':not(textarea, select)')) {
    const { overflowY } = getComputedStyle(element);
    const scrolls = ['auto', 'scroll'].includes(overflowY) && element.scrollHeight > element.clientHeight + 1;
    if (scrolls && shown(element) && element.clientHeight < 120)
      faults.push(`${name(element)} shows ${element.clientHeight}px of its ${element.scrollHeight}px`);
  }
  const controls = [...scope.querySelectorAll('button, input:not([type=hidden]), select, textarea, a[href]')].filter(
    shown,
  );
  for (const control of controls) {
    control.scrollIntoView({ block: 'center', inline: 'nearest' });
    const box = control.getBoundingClientRect();
    const x = box.left + box.width / 2;
    const y = box.top + box.height / 2;
    if (x < 0 || y < 0 || x > innerWidth || y > innerHeight) {
      faults.push(`${name(control)} is outside the window at ${Math.round(x)},${Math.round(y)}`);
      continue;
    }
    // The centre, and near both ends: a field that sticks out under its neighbour or past its box is cut.
    for (const [px, where] of [
      [x, 'centre'],
      [box.left + 4, 'left end'],
      [box.right - 4, 'right end'],
    ]) {
      const hit = document.elementFromPoint(px, y);
      if (hit && (control === hit || control.contains(hit) || hit.control === control)) continue;
      faults.push(`${name(control)}'s ${where} is covered by ${hit ? name(hit) : 'nothing'}`);
      break;
    }
  }
  for (const box of [document.documentElement, document.body, document.querySelector('.app-shell main'), view])
    if (box && box.scrollLeft !== 0) faults.push(`${name(box)} was scrolled sideways`);
  scope.scrollTop = 0;
  for (const inner of scope.querySelectorAll('*')) if (inner.scrollTop) inner.scrollTop = 0;
  view.scrollTop = 0;
  return faults;
}

// Whether the element is wholly inside the window as it is shown.
const inWindow = (app, selector) =>
  app.page.$eval(selector, (element) => {
    const box = element.getBoundingClientRect();
    return box.height > 0 && box.top >= 0 && box.left >= 0 && box.bottom <= innerHeight && box.right <= innerWidth;
  });

async function screenshot(app, name, size) {
  await mkdir(path.join(process.cwd(), 'test-artifacts', 'e2e'), { recursive: true });
  await app.screenshot(`walk-${name}-${size.width}x${size.height}`);
}

// Every screen's faults, as "screen at size: fault", told together at the end of the walk.
const seen = [];

async function noteFaults(app, name, size) {
  for (const fault of await app.page.evaluate(layoutFaults)) seen.push(`${name} at ${size.width}: ${fault}`);
}

// Looks at the screen at both sizes; `message` is the selector of what the step said, when it said something.
async function look(app, name, message = undefined) {
  for (const size of sizes) {
    await app.page.setViewportSize(size);
    await settle(app.page);
    if (message) assert.equal(await inWindow(app, message), true, `${name} ${size.width}: ${message} in the window`);
    await screenshot(app, name, size);
    await noteFaults(app, name, size);
  }
}

const ok = async (app, cmd, args) => {
  const reply = await app.call(cmd, args);
  assert.equal(reply.error, undefined, `${cmd}: ${reply.error}`);
  return reply.ok;
};

test('every control and message of the walk is in view at 1366 × 768 and 800 × 600, without a sideways scroll', async (t) => {
  const picker = await fakePicker(t);
  const app = await openShop(t, {
    env: picker.env,
    viewport: sizes[0],
    settings: { gst_enabled: 'true', business_gstin: '32ABCDE1234F1Z5', business_state: 'Kerala' },
  });
  const folder = path.join(app.dataHome, 'copies');
  await mkdir(folder);
  const [, snapshot] = await ok(app, 'backup_database', { destinations: [folder] });

  // The dashboard and a job taken in.
  await app.page.click('[data-page=dashboard]');
  await app.page.waitForSelector('.stat-grid');
  await look(app, 'dashboard');

  await app.page.click('[data-page=new-job]');
  await app.page.waitForSelector('#job-form');
  await app.page.fill('#job-form [name=customerName]', 'Meera Nair');
  await app.page.fill('#job-form [name=phone]', '9847012345');
  await app.page.fill('#job-form [name=deviceType]', 'Laptop');
  await app.page.fill('#job-form [name=issueDescription]', 'No power after a fall; the hinge is cracked.');
  await look(app, 'new-job');
  await app.page.click('#job-form button[type=submit]');
  await app.page.waitForSelector('#form-message .success');
  await look(app, 'new-job-saved', '#form-message .success');

  // The job with three notes, and its edit form.
  const [job] = (await ok(app, 'search_jobs', { term: 'Meera' })) ?? [];
  for (const body of [
    'Diagnosis: the charging port is loose.',
    'Ordered a port and a hinge from the distributor; the customer agreed to the estimate by phone.',
    'Port replaced, hinge pending.',
  ])
    await ok(app, 'add_service_note', { request: { jobId: job.id, body } });
  await app.page.click('[data-page=dashboard]');
  await app.page.click('.job-row');
  await app.page.waitForSelector('#service-notes .service-note');
  await look(app, 'job-detail');
  await app.page.click('#edit-job');
  await app.page.waitForSelector('#edit-job-form');
  await look(app, 'edit-job');
  await app.page.click('#cancel-edit');

  // The purchase entry and Add sale.
  await app.page.click('[data-page=purchases]');
  await app.page.waitForSelector('#purchase-model-rows .purchase-model-row');
  await look(app, 'purchase-entry');
  await app.page.click('[data-page=add-sale]');
  await app.page.waitForSelector('#direct-sale-rows .direct-sale-row');
  await look(app, 'add-sale');

  // A restore on the backup page: its message is in the window.
  await app.page.click('[data-page=settings]');
  await app.page.click('[data-page=settings-backup]');
  await app.page.waitForSelector('#data-safety-status p');
  await picker.answer(snapshot);
  await app.page.click('#browse-restore-file');
  await app.page.waitForFunction((file) => document.getElementById('restore-file-name').textContent === file, snapshot);
  for (const size of sizes) {
    await app.page.setViewportSize(size);
    await app.page.evaluate(() => document.getElementById('backup-message').replaceChildren());
    await app.page.click('#restore-now');
    await app.page.click('.workspace-question [data-continue]');
    await app.page.waitForSelector('#backup-message .form-message.success');
    assert.equal(await inWindow(app, '#backup-message .form-message'), true, `restore message at ${size.width}`);
    await screenshot(app, 'backup-restored', size);
    await noteFaults(app, 'backup-restored', size);
  }
  assert.deepEqual(seen, []);
  assert.deepEqual(app.pageErrors, []);
});
