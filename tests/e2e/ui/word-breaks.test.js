import assert from 'node:assert/strict';
import { test } from 'node:test';
import { ok, sendOut, takeIn } from '../jobs/jobs-shop.js';
import { openApp } from '../harness.js';
import { openShop, owner, pageLoaded, settle } from '../shop.js';
import { newPurchase } from '../stock/stock-support.js';

// Every screen of a shop with real data, at the window's own size and at a laptop's: no button, caption or
// column heading is broken inside a word, and no button draws its text on two lines.

const sizes = [
  { width: 1366, height: 768 },
  { width: 800, height: 600 },
];

// What is broken on the screen on show, in words: run in the page. The part looked at is the newest panel of
// the view when a dialog is open, else the view; the frame's own header and tabs too.
function brokenText() {
  const faults = [];
  const shown = (element) => element.getClientRects().length > 0 && getComputedStyle(element).visibility !== 'hidden';
  const name = (element) =>
    `${element.tagName.toLowerCase()}${element.id ? `#${element.id}` : ''} "${element.textContent.trim().slice(0, 40)}"`;
  // The lines a text is drawn on: the tops of its pieces, a line's pieces within a pixel or two.
  const linesOf = (rects) =>
    new Set([...rects].filter((rect) => rect.width > 0).map((rect) => Math.round(rect.top / 4)));
  const ownTexts = (element) => {
    const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT, {
      acceptNode: (node) =>
        node.parentElement.closest('select, textarea, option') || !node.textContent.trim()
          ? NodeFilter.FILTER_REJECT
          : NodeFilter.FILTER_ACCEPT,
    });
    const texts = [];
    while (walker.nextNode()) texts.push(walker.currentNode);
    return texts;
  };
  // The action controls, each one line of text; list entries and cards that are buttons may take more.
  const actions = '.button, .link-button, .icon-button, .nav-item, .workspace-tab, .row-clear-button';
  // Without the frame (registration, login) the whole page.
  const view = document.getElementById('view') ?? document.getElementById('app');
  const panels = [...view.querySelectorAll(':scope > .workspace-native-panel:not([data-workspace-covered])')];
  const scopes = [
    panels.at(-1) ?? view,
    document.querySelector('.app-shell header'),
    document.querySelector('.workspace-tabs'),
  ];
  for (const scope of scopes.filter(Boolean)) {
    for (const element of scope.querySelectorAll('button, .button, label, th, h1, h2, h3, h4')) {
      if (!shown(element)) continue;
      const range = document.createRange();
      const lines = new Set();
      for (const node of ownTexts(element)) {
        for (const word of node.textContent.matchAll(/\S+/g)) {
          range.setStart(node, word.index);
          range.setEnd(node, word.index + word[0].length);
          const rects = range.getClientRects();
          if (linesOf(rects).size > 1) faults.push(`${name(element)} breaks "${word[0]}"`);
          for (const line of linesOf(rects)) lines.add(line);
        }
      }
      if (element.matches(actions) && lines.size > 1) faults.push(`${name(element)} is on ${lines.size} lines`);
    }
  }
  return faults;
}

// Looks at the screen on show at both sizes; its faults, as "screen at width: fault", join `seen`.
async function look(app, screen, seen) {
  for (const size of sizes) {
    await app.page.setViewportSize(size);
    await settle(app.page);
    await app.screenshot(`words-${screen}-${size.width}x${size.height}`);
    for (const fault of await app.page.evaluate(brokenText)) seen.push(`${screen} at ${size.width}: ${fault}`);
  }
}

const shopSettings = {
  gst_enabled: 'true',
  business_gstin: '32ABCDE1234F1Z5',
  business_state: 'Kerala',
  business_name: 'Sri Venkateswara Mobile Service Centre',
  business_address: '14/2, Near Bus Stand, Mahatma Gandhi Road, Thiruvananthapuram',
};

// A shop of a year: two jobs with Hindi and Tamil names, one with notes, outsourced work and an invoice over
// a lakh; a serial-numbered purchase with an 8-digit HSN; an estimate.
async function seed(call) {
  const job = await takeIn(call, {
    customerName: 'राजेश कुमार शर्मा',
    phone: '9847012345',
    deviceType: 'Laptop',
    brand: 'Lenovo',
    model: 'ThinkPad E14 Gen 5',
    address: '22, Periyar Nagar, Second Cross Street, Coimbatore',
  });
  await takeIn(call, { customerName: 'முருகன் செல்வம்', phone: '9894012345', deviceType: 'Mobile' });
  await ok(call, 'add_service_note', { request: { jobId: job.id, body: 'Motherboard replaced; customer informed.' } });
  await sendOut(call, job.id);
  await ok(call, 'create_invoice', {
    request: {
      jobId: job.id,
      documentType: 'tax_invoice',
      description: 'Motherboard replacement',
      subtotalMinor: 12500000,
      discountMinor: 0,
      roundOffMinor: 0,
      taxRateBasisPoints: 1800,
      paymentStatus: 'unpaid',
    },
  });
  await ok(call, 'create_purchase', {
    request: newPurchase({
      vendorName: 'Metro Traders & Distributors',
      itemDescription: 'Samsung Galaxy M34 5G',
      hsnCode: '85171300',
      serialNumber: '86201107000000012345',
      totalMinor: 2499900,
      mrpMinor: 2499900,
    }),
  });
  await ok(call, 'create_purchase', {
    request: newPurchase({
      vendorName: 'Sri Lakshmi Narasimha Mobile Accessories Wholesale',
      purchaseInvoiceNumber: 'SLN/2024-25/000123',
      itemDescription: 'Redmi Note 13 Pro+ 5G (12GB RAM, 512GB Storage, Fusion Purple)',
      hsnCode: '85171300',
      serialNumber: ['86201107000000012346', '86201107000000012347', '86201107000000012348'].join('\n'),
      quantity: 3,
      totalMinor: 9999999999,
    }),
  });
  await ok(call, 'create_estimate', {
    request: {
      customerName: 'Anita Rao',
      phone: '9876500000',
      itemsJson: JSON.stringify([
        { item: 'Screen', hsn: '', qty: 1, rateMinor: 450000, gstMinor: 0, totalMinor: 450000 },
      ]),
      totalMinor: 450000,
      gstEnabled: true,
    },
  });
  return job;
}

const page = (app, pageId) => app.page.locator(`[data-page="${pageId}"]`).first().click();

test('no button, caption or heading breaks inside a word on any screen at 1366 × 768 and 800 × 600', async (t) => {
  const app = await openShop(t, { viewport: sizes[0], settings: shopSettings, load: false });
  const job = await seed((cmd, args) => app.call(cmd, args));
  await app.load();
  await pageLoaded(app.page);
  const { page: browser } = app;
  const dialogOfJob = async () => {
    await page(app, 'dashboard');
    await browser.click(`.job-row:has-text("${job.jobNumber}")`);
    await browser.waitForSelector('.job-detail-modal');
  };
  const closePanel = () => browser.keyboard.press('Escape');
  const seen = [];

  const screens = [
    ['dashboard', () => browser.waitForSelector('.stat-grid')],
    ['new-job', () => page(app, 'new-job').then(() => browser.waitForSelector('#job-form'))],
    ['add-customer', () => page(app, 'customers').then(() => browser.waitForSelector('#view form'))],
    [
      'search',
      async () => {
        await page(app, 'search');
        await browser.fill('#search-input', '98');
        await browser.click('#search-button');
        await browser.waitForSelector('#view .job-row');
      },
    ],
    ['job-detail', dialogOfJob],
    ['edit-job', () => browser.click('#edit-job').then(() => browser.waitForSelector('#edit-job-form'))],
    [
      'outsource-form',
      async () => {
        await browser.click('#back-to-job');
        await browser.waitForSelector('#add-outsource');
        await browser.click('#add-outsource');
        await browser.waitForSelector('#outsource-form');
      },
    ],
    [
      'job-card',
      async () => {
        await closePanel();
        await dialogOfJob();
        await browser.click('#print-job');
        await browser.waitForSelector('.print-preview-overlay');
      },
    ],
    [
      'job-whatsapp',
      async () => {
        await closePanel();
        await browser.click('#whatsapp-job');
        await browser.waitForSelector('.whatsapp-modal form');
      },
    ],
    [
      'add-sale',
      async () => {
        await closePanel();
        await closePanel();
        await page(app, 'add-sale');
        await browser.waitForSelector('#direct-sale-rows .direct-sale-row');
        await browser.fill('[data-sale=item]', 'Samsung Galaxy M34 5G');
        await browser.locator('[data-sale=item]').first().dispatchEvent('change');
      },
    ],
    [
      'invoices',
      async () => {
        // The item typed on Add sale is not saved: leaving asks, and the walk agrees.
        await page(app, 'billing');
        await browser.click('[data-continue]');
        await browser.waitForSelector('#invoice-list .invoice-row');
      },
    ],
    [
      'invoice-dialog',
      () => browser.click('#invoice-list .invoice-row').then(() => browser.waitForSelector('.invoice-modal')),
    ],
    [
      'estimates',
      async () => {
        await closePanel();
        await page(app, 'estimates');
        await browser.waitForSelector('#estimate-list .saved-estimate-entry');
      },
    ],
    [
      'estimate-dialog',
      async () => {
        await browser.click('.saved-estimate-entry');
        await browser.click("#estimate-form button[type='submit']");
        await browser.waitForSelector('.invoice-modal');
      },
    ],
    [
      'item-master',
      async () => {
        await closePanel();
        await page(app, 'items');
        await browser.waitForSelector('#item-master-list .item-master-list-entry');
      },
    ],
    ['purchase-entry', () => page(app, 'purchases').then(() => browser.waitForSelector('#purchase-model-rows tr'))],
    [
      'purchase-register',
      () => page(app, 'purchase-register').then(() => browser.waitForSelector('#purchase-list [data-edit-purchase]')),
    ],
    ...['customers', 'service', 'outsource', 'gst'].map((tab) => [
      `reports-${tab}`,
      async () => {
        if (!(await browser.locator('.report-tabs').count())) await page(app, 'reports');
        await browser.click(`[data-report="${tab}"]`);
        await browser.waitForSelector('#report-table table');
      },
    ]),
    ...['settings', 'settings-print', 'settings-backup', 'settings-bank'].map((pageId) => [
      pageId,
      () => page(app, pageId).then(() => browser.waitForSelector(`#settings-form[data-section=${pageId}]`)),
    ]),
  ];
  for (const [screen, open] of screens) {
    await browser.setViewportSize(sizes[0]);
    await open();
    await settle(browser);
    await look(app, screen, seen);
  }
  assert.deepEqual(seen, []);
  assert.deepEqual(app.pageErrors, []);
});

test('the registration and login screens keep their words whole at both sizes', async (t) => {
  const fresh = await openApp(t, { viewport: sizes[0] });
  await fresh.page.waitForSelector('#registration-form');
  const seen = [];
  await look(fresh, 'registration', seen);
  const locked = await openApp(t, {
    viewport: sizes[0],
    seed: async (call) => {
      await ok(call, 'register_owner', { request: owner });
      await ok(call, 'set_login_password', { password: 'secret123' });
      await ok(call, 'save_settings', { settings: [{ key: 'login_password_enabled', value: 'true' }] });
    },
  });
  await locked.page.waitForSelector('#app form');
  await look(locked, 'login', seen);
  assert.deepEqual(seen, []);
});
