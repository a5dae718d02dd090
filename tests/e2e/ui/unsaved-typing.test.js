import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openShop, settle } from '../shop.js';

// Escape and a dialog's close leave unsaved typing only when the owner agrees; with nothing typed they go
// as before.

const leaveQuestion = 'Leave this page? What you typed is not saved.';

const question = (app) =>
  app.page.evaluate(() => document.querySelector('.workspace-question-message')?.textContent ?? null);
const pageTitle = (app) => app.page.textContent('header h1');

async function answer(app, choice) {
  await app.page.click(choice === 'leave' ? '[data-continue]' : '[data-cancel]');
  await settle(app.page);
}

async function press(app, key = 'Escape') {
  await app.page.keyboard.press(key);
  await settle(app.page);
}

// Each page from the dashboard: how to get there, its title, and a field to type into once it is drawn.
const pages = [
  { name: 'new job', open: ['new-job'], title: 'New service job', field: '#job-form [name=customerName]' },
  { name: 'purchase entry', open: ['purchases'], title: 'Add purchase', field: '[data-purchase=item]' },
  { name: 'Add sale', open: ['add-sale'], title: 'Sales', field: '#direct-sale-form [name=customerName]' },
  { name: 'estimates', open: ['add-sale', 'estimates'], title: 'Sales', field: '#estimate-form [name=customerName]' },
];

async function openPage(app, { open, field }) {
  await app.page.click('[data-page=dashboard]');
  for (const page of open) await app.page.locator(`[data-page="${page}"]`).first().click();
  await app.page.waitForSelector(field);
  await settle(app.page);
}

test('Escape on a page with typed input asks and stays unless the owner agrees; with nothing typed it goes back', async (t) => {
  const app = await openShop(t);
  for (const entry of pages) {
    const where = entry.name;
    const back = entry.open.length > 1 ? 'Sales' : 'Dashboard';

    await openPage(app, entry);
    await press(app);
    assert.equal(await question(app), null, where);
    assert.equal(await pageTitle(app), back, `${where}: nothing typed goes back at once`);

    // Typed and taken back again: nothing to lose.
    await openPage(app, entry);
    await app.page.fill(entry.field, 'Anil');
    await app.page.fill(entry.field, '');
    await press(app);
    assert.equal(await pageTitle(app), back, `${where}: typing taken back`);

    await openPage(app, entry);
    await app.page.fill(entry.field, 'Anil Das');
    await press(app);
    assert.equal(await question(app), leaveQuestion, where);
    await answer(app, 'stay');
    assert.equal(await pageTitle(app), entry.title, where);
    assert.equal(await app.page.inputValue(entry.field), 'Anil Das', where);
    // A second Escape while the question is open answers it with Cancel.
    await press(app);
    assert.notEqual(await question(app), null, where);
    await press(app);
    assert.equal(await question(app), null, where);
    assert.equal(await app.page.inputValue(entry.field), 'Anil Das', where);

    await press(app);
    await answer(app, 'leave');
    assert.equal(await pageTitle(app), back, `${where}: left once the owner agreed`);
  }
  assert.deepEqual(app.pageErrors, []);
});

test('a sale saved on Add sale leaves without asking though its customer stays on the page', async (t) => {
  const app = await openShop(t);
  await openPage(app, pages[2]);
  await app.page.fill('#direct-sale-form [name=customerName]', 'Anil Das');
  await app.page.fill('#direct-sale-form [name=phone]', '9895011111');
  const row = app.page.locator('#direct-sale-rows > .direct-sale-row').first();
  await row.locator('[data-sale=item]').fill('Service charge');
  await row.locator('[data-sale=item]').evaluate((field) => field.blur());
  await row.locator('[data-sale=price]').fill('300');
  await app.page.click('#direct-sale-form button[type=submit]');
  await app.page.waitForSelector('.invoice-modal');
  await press(app);
  assert.equal(await app.page.locator('.invoice-modal').count(), 0, 'the invoice dialog closes at once');
  assert.equal(await app.page.inputValue('#direct-sale-form [name=customerName]'), 'Anil Das');
  await press(app);
  assert.equal(await question(app), null);
  assert.equal(await pageTitle(app), 'Dashboard');
});

// The dialogs of the pages: how to open one, a field to type into, and its close control.
const dialogs = [
  {
    name: 'the purchase entry’s vendor dialog',
    page: pages[1],
    async open(app) {
      await app.page.click('#add-purchase-vendor');
      await app.page.waitForSelector('#new-vendor-form');
    },
    dialog: '#new-vendor-form',
    field: '[name=newVendorName]',
    close: ".vendor-modal [aria-label='Close']",
  },
  {
    name: 'the job’s edit form',
    page: { open: [], field: '.job-row' },
    async open(app) {
      await app.page.click('.job-row');
      await app.page.click('#edit-job');
      await app.page.waitForSelector('#edit-job-form');
    },
    dialog: '#edit-job-form',
    field: '#edit-job-form [name=brand]',
    close: '#cancel-edit',
  },
  {
    name: 'the job’s WhatsApp dialog',
    page: { open: [], field: '.job-row' },
    async open(app) {
      await app.page.click('.job-row');
      await app.page.click('#whatsapp-job');
      await app.page.waitForSelector('.whatsapp-modal form');
    },
    dialog: '.whatsapp-modal form',
    field: '.whatsapp-modal [name=message]',
    close: ".whatsapp-modal [aria-label='Close']",
  },
];

test('a dialog with typed input closes by Escape or its close control only when the owner agrees', async (t) => {
  const app = await openShop(t);
  const job = await app.call('create_job', {
    request: {
      customerName: 'Meera Nair',
      phone: '9847012345',
      deviceType: 'Laptop',
      issueDescription: 'No power',
      priority: 'normal',
    },
  });
  assert.equal(job.error, undefined);
  for (const entry of dialogs) {
    const where = entry.name;
    const open = async () => {
      await openPage(app, entry.page);
      await entry.open(app);
      await settle(app.page);
    };
    const shown = () => app.page.locator(entry.dialog).count();

    // Nothing typed: closed at once, both ways.
    await open();
    await press(app);
    assert.equal(await question(app), null, where);
    assert.equal(await shown(), 0, where);
    await open();
    await app.page.click(entry.close);
    await settle(app.page);
    assert.equal(await shown(), 0, where);

    for (const close of [() => press(app), () => app.page.click(entry.close)]) {
      await open();
      await app.page.fill(entry.field, 'Typed by hand');
      await close();
      await settle(app.page);
      assert.equal(await question(app), leaveQuestion, where);
      await answer(app, 'stay');
      assert.equal(await shown(), 1, where);
      assert.equal(await app.page.inputValue(entry.field), 'Typed by hand', where);
      await close();
      await settle(app.page);
      await answer(app, 'leave');
      assert.equal(await shown(), 0, `${where}: closed once the owner agreed`);
    }
  }

  // A message typed and sent to the customer is not lost by closing the dialog.
  const call = app.call.bind(app);
  app.call = (cmd, args) => (['create_whatsapp_pdf', 'open_whatsapp'].includes(cmd) ? { ok: null } : call(cmd, args));
  const whatsApp = dialogs[2];
  await openPage(app, whatsApp.page);
  await whatsApp.open(app);
  await app.page.fill(whatsApp.field, 'Your laptop is ready.');
  await app.page.click('.whatsapp-modal button[type=submit]');
  await app.page.waitForSelector('#notice .notice.success');
  await app.page.click(whatsApp.close);
  await settle(app.page);
  assert.equal(await question(app), null);
  assert.equal(await app.page.locator(whatsApp.dialog).count(), 0);
  assert.deepEqual(app.pageErrors, []);
});
