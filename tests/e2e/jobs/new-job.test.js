import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openShop, settle, textOf } from '../shop.js';
import { rowFaults } from '../ui/row-faults.js';
import { failCommand, holdReplies, ok, openSeededShop, takeIn } from './jobs-shop.js';

async function openNewJob(t, seed = async () => {}) {
  const app = await openSeededShop(t, seed);
  await app.page.click('.navigation-dock [data-page="new-job"]');
  await app.page.waitForSelector('#job-form');
  return app;
}

const field = (name) => `#job-form [name="${name}"]`;

async function fillIntake(page, texts) {
  for (const [name, text] of Object.entries(texts)) {
    if (name === 'priority') await page.selectOption(field(name), text);
    else await page.fill(field(name), text);
  }
}

const required = { customerName: 'Anita Rao', phone: '9876500000', deviceType: 'Laptop', issueDescription: 'No power' };

const formValues = (page) =>
  page.$$eval('#job-form :is(input, select, textarea)', (fields) =>
    Object.fromEntries(fields.map((f) => [f.name, f.value])),
  );

const buttonsDisabled = (page) =>
  page.$$eval('#new-job-print, #new-job-whatsapp', (buttons) => buttons.map((button) => button.disabled));

test('a device taken in is saved as a job card, reported with its number, and the form is emptied', async (t) => {
  const app = await openNewJob(t);
  const { page } = app;
  assert.equal(await textOf(page, 'header h1'), 'New service job');
  assert.deepEqual(await buttonsDisabled(page), [true, true]);
  const fresh = await formValues(page);
  assert.deepEqual(
    Object.entries(fresh).filter(([, value]) => value !== ''),
    [['priority', 'normal']],
    'a fresh form is empty, with priority Normal',
  );
  await app.screenshot('new-job-800x600');

  // Texts go as typed; the blank condition notes and the cost's own field are not sent.
  const typed = {
    ...required,
    email: 'anita@example.in',
    brand: 'Dell',
    model: ' Inspiron 15 ',
    serialNumber: 'SN-1',
    priority: 'urgent',
    promisedAt: '2024-03-20',
    accessories: 'Charger, bag',
  };
  await fillIntake(page, { ...typed, estimatedCost: '1499.99', conditionNotes: '   ' });
  await page.click('text=Save service job');
  await page.waitForSelector('#form-message .form-message.success');

  const [sent] = app.sent('create_job');
  assert.deepEqual(sent.args, { request: { ...typed, estimatedCostMinor: 149999 } });
  assert.deepEqual(
    app.sent('get_job_detail').map((entry) => entry.args),
    [{ jobId: sent.reply.ok.id }],
  );
  assert.equal(await textOf(page, '#form-message'), 'Job JOB-00001 saved. You can print or send it now.');
  assert.equal(await textOf(page, '#notice .notice.success'), 'Job JOB-00001 saved successfully.');
  assert.deepEqual(await formValues(page), fresh);
  // The saved job can now be printed and sent.
  assert.deepEqual(await buttonsDisabled(page), [false, false]);
  await page.click('#new-job-print');
  await page.waitForSelector('.print-preview-overlay .custom-print-sheet');
  assert.match(await textOf(page, '.print-preview-line'), /^JOB-00001 · A5 landscape preview$/);
  await page.click('#close-print');
  await page.click('#new-job-whatsapp');
  await page.waitForSelector('.whatsapp-modal');
  assert.match(await page.inputValue('.whatsapp-modal [name=message]'), /Job: JOB-00001/);
  await page.click('.whatsapp-modal .icon-button');
  const stored = await ok(app.call.bind(app), 'get_job_detail', { jobId: sent.reply.ok.id });
  assert.equal(stored.estimatedCostMinor, 149999);
  assert.equal(stored.status, 'received');

  // With only the required fields nothing else is sent.
  const another = { ...required, customerName: 'Vikram', phone: '9000000002' };
  await fillIntake(page, another);
  await page.click('text=Save service job');
  await page.waitForFunction(() => document.querySelector('#form-message').textContent.includes('JOB-00002'));
  assert.deepEqual(app.sent('create_job')[1].args.request, { ...another, priority: 'normal' });

  await page.setViewportSize({ width: 1440, height: 900 });
  await app.screenshot('new-job-1440x900');
  assert.deepEqual(app.pageErrors, []);
});

// The form's boxes that scroll by themselves though shorter than the view, and the action row's distance
// outside the window with the view scrolled to its top and to its end: run in the page.
function heightFaults() {
  const view = document.getElementById('view');
  const faults = [];
  for (const box of view.querySelectorAll('#job-form, #job-form *')) {
    const { overflowY } = getComputedStyle(box);
    const scrolls = ['auto', 'scroll'].includes(overflowY) && box.scrollHeight > box.clientHeight + 1;
    if (scrolls && box.clientHeight < view.clientHeight - 1)
      faults.push(
        `${box.className} shows ${box.clientHeight}px of ${box.scrollHeight}px in a view of ${view.clientHeight}px`,
      );
  }
  for (const end of ['top', 'end']) {
    view.scrollTop = end === 'top' ? 0 : view.scrollHeight;
    const actions = document.querySelector('.job-form-actions').getBoundingClientRect();
    if (actions.bottom > innerHeight + 0.5)
      faults.push(`at the ${end} the actions end ${actions.bottom - innerHeight}px below`);
  }
  return faults;
}

test('every intake field shows a real value whole at 800 × 600 and 1366 × 768, and the form takes the window’s height', async (t) => {
  const app = await openNewJob(t);
  const { page } = app;
  await fillIntake(page, {
    customerName: 'கிருஷ்ணமூர்த்தி',
    phone: '+91 98470 12345',
    email: 'krishnamoorthy.s@gmail.com',
    address: '14/2, Near Bus Stand, MG Road, Kochi',
    deviceType: 'Laptop',
    brand: 'Lenovo',
    model: 'ThinkPad E14 Gen 5',
    priority: 'urgent',
    estimatedCost: '125000.00',
    promisedAt: '2026-12-24',
  });
  const seen = [];
  // At 800 × 600 every field; in the wide window, with its four equal columns, the serial number.
  for (const { size, only } of [
    { size: { width: 800, height: 600 }, only: '' },
    { size: { width: 1366, height: 768 }, only: 'serialNumber' },
  ]) {
    await page.setViewportSize(size);
    // A 20-character serial number and a 15-digit IMEI.
    for (const serial of ['PF4X7K2M9Q1B8N3R5T6W', '356938035643809']) {
      await page.fill(field('serialNumber'), serial);
      await settle(page);
      const scope = only ? `#job-form label:has([name="${only}"])` : '#job-form';
      for (const fault of await page.evaluate(rowFaults, scope)) seen.push(`${size.width}: ${fault}`);
    }
    for (const fault of await page.evaluate(heightFaults)) seen.push(`${size.width}: ${fault}`);
    await page.evaluate(() => document.getElementById('view').scrollTo(0, 0));
    await app.screenshot(`new-job-filled-${size.width}x${size.height}`);
    await page.evaluate(() => document.getElementById('view').scrollTo(0, 1e6));
    await app.screenshot(`new-job-filled-end-${size.width}x${size.height}`);
  }
  assert.deepEqual(seen, []);
  assert.deepEqual(app.pageErrors, []);
});

test('a save in progress takes no second submission', async (t) => {
  const app = await openNewJob(t);
  const { page } = app;
  await fillIntake(page, required);
  const held = await holdReplies(page, 'create_job');
  await page.click('text=Save service job');
  assert.equal(await textOf(page, '#job-form button[type="submit"]'), 'Saving…');
  await page.evaluate(() => document.getElementById('job-form').requestSubmit());
  await page.press(field('phone'), 'Enter');
  await held.release();
  await page.waitForSelector('#form-message .success');
  assert.equal(app.sent('create_job').length, 1);
  assert.equal(await textOf(page, '#job-form button[type="submit"]'), 'Save service job');
});

test('a refused intake keeps the form; an empty required field flashes instead of saving', async (t) => {
  const app = await openNewJob(t);
  const { page } = app;
  const fresh = await formValues(page);
  // A name of blanks passes the page's check and is left out, so the back end names it as missing.
  await fillIntake(page, { ...required, customerName: '   ', brand: 'Dell' });
  await page.click('text=Save service job');
  await page.waitForSelector('#form-message .form-message');
  const refusal = 'invalid args `request` for command `create_job`: missing field `customerName`';
  assert.equal(await textOf(page, '#form-message'), refusal);
  assert.equal(await page.$eval('#form-message p', (p) => p.className), 'form-message');
  assert.equal(await textOf(page, '#notice .notice.error'), refusal);
  assert.deepEqual(await formValues(page), { ...fresh, ...required, customerName: '   ', brand: 'Dell' });

  // The device type left empty: no request, the message cleared, the field flashing and focused. The flash
  // is short, so the fields that flashed are recorded as they start rather than looked at afterwards.
  await page.evaluate(() => {
    window.flashed = [];
    new MutationObserver((changes) => {
      for (const { target } of changes)
        if (target.classList.contains('required-field-flash')) window.flashed.push(target.name);
    }).observe(document.getElementById('view'), { subtree: true, attributeFilter: ['class'] });
  });
  const flashed = () => page.evaluate(() => window.flashed.splice(0));
  await fillIntake(page, { customerName: 'Anita Rao', deviceType: '' });
  await page.click(field('issueDescription'));
  await page.click('text=Save service job');
  assert.equal(app.sent('create_job').length, 1);
  assert.equal(await textOf(page, '#form-message'), '');
  assert.deepEqual(await flashed(), ['deviceType']);
  assert.equal(await page.evaluate(() => document.activeElement.name), 'deviceType');
  // The flash ends by itself; a negative cost flashes its field too.
  await page.waitForFunction(
    (selector) => !document.querySelector(selector).classList.contains('required-field-flash'),
    field('deviceType'),
  );
  await fillIntake(page, { deviceType: 'Laptop', estimatedCost: '-5' });
  await page.click('text=Save service job');
  assert.deepEqual(await flashed(), ['estimatedCost']);
  assert.equal(app.sent('create_job').length, 1);
});

test('a job saved but not read back is reported saved, the form emptied, print and WhatsApp kept off', async (t) => {
  const app = await openNewJob(t);
  const { page } = app;
  const fresh = await formValues(page);
  await failCommand(page, 'get_job_detail', 'Database error: disk I/O error');
  await fillIntake(page, required);
  await page.click('text=Save service job');
  await page.waitForSelector('#form-message .form-message');
  assert.equal(app.sent('create_job').length, 1);
  assert.equal(await textOf(page, '#form-message .form-message.success'), 'Job JOB-00001 saved.');
  assert.equal(
    await textOf(page, '#notice .notice.error'),
    'Job JOB-00001 was saved, but it could not be reloaded: Database error: disk I/O error',
  );
  assert.deepEqual(await formValues(page), fresh);
  assert.deepEqual(await buttonsDisabled(page), [true, true]);
  // The job is there, once.
  const jobs = await ok(app.call.bind(app), 'search_jobs', { term: '' });
  assert.deepEqual(
    jobs.map((job) => job.jobNumber),
    ['JOB-00001'],
  );
});

test('customer suggestions: the hand-added list at first, the back end’s answer from two letters, a choice fills the customer', async (t) => {
  const app = await openNewJob(t, async (call) => {
    await ok(call, 'create_customer', {
      request: { name: 'Ravi Kumar', phone: '9000000001', email: 'ravi@example.in', address: 'MG Road, Kochi' },
    });
    await ok(call, 'create_customer', { request: { name: 'Rahul', phone: '9000000002' } });
    // A customer of an intake only, found by a search but not in the hand-added list.
    await takeIn(call, { customerName: 'Raman', phone: '9000000003', email: 'raman@example.in' });
  });
  const { page } = app;
  const suggestions = () =>
    page.$$eval('#customer-suggestions option', (options) => options.map((option) => option.value));
  await page.waitForFunction(() => document.querySelectorAll('#customer-suggestions option').length === 2);
  assert.deepEqual(await suggestions(), ['Rahul — 9000000002', 'Ravi Kumar — 9000000001']);
  assert.equal(await page.getAttribute(field('customerName'), 'list'), 'customer-suggestions');
  assert.equal(await page.getAttribute(field('customerName'), 'autocomplete'), 'off');

  await page.fill(field('customerName'), ' r ');
  await settle(page);
  assert.equal(app.sent('search_customers').length, 0, 'no search under two characters');
  await page.fill(field('customerName'), 'ra');
  await page.waitForFunction(() => document.querySelectorAll('#customer-suggestions option').length === 3);
  assert.deepEqual(
    app.sent('search_customers').map((entry) => entry.args),
    [{ term: 'ra' }],
  );
  assert.deepEqual(await suggestions(), ['Rahul — 9000000002', 'Raman — 9000000003', 'Ravi Kumar — 9000000001']);

  // Choosing a suggestion puts its text into the field as an input, which fills the customer at once.
  const choose = async (text) => {
    await page.$eval(
      field('customerName'),
      (input, value) => {
        input.value = value;
        input.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertReplacementText' }));
      },
      text,
    );
  };
  const customer = () =>
    page.$$eval('#job-form :is([name=customerName], [name=phone], [name=email], [name=address])', (fields) =>
      fields.map((input) => input.value),
    );
  await choose('Ravi Kumar — 9000000001');
  assert.deepEqual(await customer(), ['Ravi Kumar', '9000000001', 'ravi@example.in', 'MG Road, Kochi']);
  // One without e-mail and address empties those fields.
  await choose('Rahul — 9000000002');
  assert.deepEqual(await customer(), ['Rahul', '9000000002', '', '']);
  // A name typed exactly as a suggestion's name fills it when the field changes.
  await page.fill(field('customerName'), 'Raman');
  await page.press(field('customerName'), 'Tab');
  assert.deepEqual(await customer(), ['Raman', '9000000003', 'raman@example.in', '']);
  // Anything else fills nothing.
  await page.fill(field('phone'), '9111111111');
  await page.fill(field('customerName'), 'raman');
  await page.press(field('customerName'), 'Tab');
  assert.deepEqual(await customer(), ['raman', '9111111111', 'raman@example.in', '']);
});

test('suggestions that cannot load leave the list empty and say nothing', async (t) => {
  const app = await openShop(t);
  const { page } = app;
  await failCommand(page, 'list_customers', 'Database error: disk I/O error');
  await failCommand(page, 'search_customers', 'Database error: disk I/O error');
  await page.click('.navigation-dock [data-page="new-job"]');
  await page.fill(field('customerName'), 'Ravi');
  await settle(page);
  assert.equal(await page.locator('#customer-suggestions option').count(), 0);
  assert.equal(await textOf(page, '#form-message'), '');
  assert.equal(await textOf(page, '#notice'), '');
});
