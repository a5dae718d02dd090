import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openShop, settle } from '../shop.js';

// Escape, a dialog's close, the sidebar and the header search leave unsaved typing only when the owner
// agrees; with nothing typed, or only a search or a filter, they go as before. Escape on a field's open
// suggestion list closes the list alone.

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
  { name: 'Add customer', open: ['customers'], title: 'Add customer', field: '#customer-form [name=name]' },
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

const meera = {
  customerName: 'Meera Nair',
  phone: '9847012345',
  deviceType: 'Laptop',
  issueDescription: 'No power',
  priority: 'normal',
};

// The Create billing document dialog over the Invoices page, for the shop's one job.
const billingDialog = {
  name: 'the Create billing document dialog',
  title: 'Sales',
  field: '#invoice-form [name=description]',
  async open(app) {
    await openPage(app, { open: ['add-sale', 'billing'], field: '#billing-job-search' });
    await app.page.fill('#billing-job-search', 'Meera');
    await app.page.press('#billing-job-search', 'Enter');
    await app.page.click('.billing-job-option');
    await app.page.waitForSelector('#invoice-form');
    await settle(app.page);
  },
};

// The ways out of a page through the frame, and the title of the page each leads to.
const ways = [
  {
    name: 'the sidebar',
    leave: (app) => app.page.click('#app-navigation [data-page=dashboard]'),
    arrives: 'Dashboard',
  },
  {
    name: 'the header search',
    async leave(app) {
      await app.page.fill('#workspace-search [name=term]', 'Meera');
      await app.page.press('#workspace-search [name=term]', 'Enter');
    },
    arrives: 'Search jobs',
  },
];

test('the sidebar and the header search leave a page or dialog with typed input only when the owner agrees', async (t) => {
  const app = await openShop(t);
  assert.equal((await app.call('create_job', { request: meera })).error, undefined);
  const places = [
    ...pages.map((entry) => ({ ...entry, open: () => openPage(app, entry) })),
    { ...billingDialog, open: () => billingDialog.open(app) },
  ];
  for (const place of places) {
    for (const way of ways) {
      const where = `${place.name} by ${way.name}`;
      await place.open();
      await way.leave(app);
      await settle(app.page);
      assert.equal(await question(app), null, `${where}: nothing typed`);
      assert.equal(await pageTitle(app), way.arrives, `${where}: nothing typed goes at once`);

      await place.open();
      await app.page.fill(place.field, 'Anil Das');
      await way.leave(app);
      await settle(app.page);
      assert.equal(await question(app), leaveQuestion, where);
      await answer(app, 'stay');
      assert.equal(await pageTitle(app), place.title, where);
      assert.equal(await app.page.inputValue(place.field), 'Anil Das', `${where}: the typing stays`);

      await way.leave(app);
      await settle(app.page);
      await answer(app, 'leave');
      assert.equal(await pageTitle(app), way.arrives, `${where}: left once the owner agreed`);
      assert.equal(await app.page.locator(place.field).count(), 0, where);
      if (way.arrives === 'Search jobs') assert.equal(await app.page.inputValue('#search-input'), 'Meera', where);
    }
  }
  assert.deepEqual(app.pageErrors, []);
});

// Fields that only narrow what a page shows, and how to reach them.
const filters = [
  { name: 'the dashboard filter', open: [], field: '#dashboard-job-search', value: 'Meera' },
  { name: 'the job search', open: ['search'], field: '#search-input', value: 'Meera' },
  { name: 'the job finder', open: ['add-sale', 'billing'], field: '#billing-job-search', value: 'Meera' },
  { name: 'the estimate search', open: ['add-sale', 'estimates'], field: '#estimate-search', value: 'EST' },
  { name: 'the item search', open: ['items'], field: '#item-master-search', value: 'Battery' },
  {
    name: 'the report period',
    open: ['reports', 'service'],
    field: '#service-report-filter [name=from]',
    value: '2024-01-01',
  },
];

test('a search, a filter or a report’s period is not typing: Escape and the sidebar after it ask nothing', async (t) => {
  const app = await openShop(t);
  assert.equal((await app.call('create_job', { request: meera })).error, undefined);
  for (const filter of filters) {
    const [first, ...rest] = filter.open;
    await app.page.click('#app-navigation [data-page=dashboard]');
    if (first) await app.page.locator(`[data-page="${first}"]`).first().click();
    for (const tab of rest) await app.page.locator(`[data-page="${tab}"], [data-report="${tab}"]`).first().click();
    await app.page.waitForSelector(filter.field);
    await app.page.fill(filter.field, filter.value);
    await settle(app.page);
    await press(app);
    assert.equal(await question(app), null, `${filter.name}: Escape`);
    await app.page.click('#app-navigation [data-page=new-job]');
    await settle(app.page);
    assert.equal(await question(app), null, filter.name);
    assert.equal(await pageTitle(app), 'New service job', filter.name);
  }
  assert.deepEqual(app.pageErrors, []);
});

// Fields with a suggestion list: how to reach one, and a text its list has entries for.
const suggestionFields = [
  {
    name: 'an estimate’s item',
    open: (app) => openPage(app, { open: ['add-sale', 'estimates'], field: '[data-estimate=item][list]' }),
    field: '[data-estimate=item]',
    still: '#estimate-form',
  },
  {
    name: 'the new job’s customer',
    open: (app) => openPage(app, pages[0]),
    field: '#job-form [name=customerName]',
    text: 'Mee',
    still: '#job-form',
  },
  {
    name: 'the billing document’s item finder',
    open: (app) => billingDialog.open(app),
    field: '#invoice-item-suggestion',
    still: '#invoice-form',
  },
];

test('Escape on an open suggestion list closes the list and asks nothing; the next Escape asks', async (t) => {
  const app = await openShop(t);
  assert.equal((await app.call('create_job', { request: meera })).error, undefined);
  const item = { name: 'Screen guard', hsnCode: '', gstRateBasisPoints: 0, saleRateMinor: 15000, serialNumbers: [] };
  assert.equal((await app.call('save_item_master', { request: item })).error, undefined);
  for (const entry of suggestionFields) {
    const where = entry.name;
    const text = entry.text ?? 'Scr';
    await entry.open(app);
    await app.page.waitForSelector(`${entry.field}[list]`);
    await app.page.click(entry.field);
    await app.page.keyboard.type(text);
    // The customer suggestions come from the back end as the name is typed.
    await app.page.waitForFunction((selector) => document.querySelector(selector).list.options.length > 0, entry.field);
    await press(app);
    assert.equal(await question(app), null, `${where}: Escape closes the list alone`);
    assert.equal(await app.page.locator(entry.still).count(), 1, where);
    assert.equal(await app.page.inputValue(entry.field), text, where);
    assert.ok(
      await app.page.evaluate((selector) => document.activeElement === document.querySelector(selector), entry.field),
      `${where}: the field keeps the focus`,
    );

    await press(app);
    assert.equal(await question(app), leaveQuestion, `${where}: with the list closed, Escape asks`);
    await answer(app, 'stay');

    // A text its list has no entry for shows no list: Escape asks at once.
    await app.page.fill(entry.field, 'zzz');
    await press(app);
    assert.equal(await question(app), leaveQuestion, `${where}: no list on show`);
    await answer(app, 'leave');
  }
  assert.deepEqual(app.pageErrors, []);
});
