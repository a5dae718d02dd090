// The Create billing document dialog's Document type is the GST mode's, not the owner's: a click on it or on
// its label, a key pressed, Tab through the form, none of them reaches or changes it, and the document made is
// of the type it shows.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { settle } from '../shop.js';
import { gstSettings, openNewDocument, openSaleShop, seedJob } from './sale-support.js';

const typeSelect = (app) => app.page.locator('#invoice-form [name="documentType"]');

// What the select shows and whether it has the focus.
const shown = (app) =>
  typeSelect(app).evaluate((select) => ({
    value: select.value,
    text: select.selectedOptions[0].textContent,
    focused: document.activeElement === select,
  }));

// The names (or ids) of what Tab visits from the dialog's close button, once round the dialog.
async function tabOrder(app) {
  const stops = await app.page.evaluate(() => {
    const close = document.querySelector('.billing-document-modal [aria-label="Close"]');
    close.focus();
    return close.closest('.modal-backdrop').querySelectorAll('button, input, select, textarea').length;
  });
  const visited = [];
  for (let step = 0; step < stops; step += 1) {
    await app.page.keyboard.press('Tab');
    visited.push(
      await app.page.evaluate(() => document.activeElement.getAttribute('name') ?? document.activeElement.id),
    );
  }
  return visited;
}

// The rate shown as the dialog opens is the one the document gets: under GST the shop's default, which the
// back end would put in place of "No GST".
const fixed = [
  ['under GST', gstSettings, 'tax_invoice', 'GST Tax Invoice', '18%', 1800],
  [
    'under GST at a default of 12 %',
    { ...gstSettings, default_sales_gst_rate: '12' },
    'tax_invoice',
    'GST Tax Invoice',
    '12%',
    1200,
  ],
  ['without GST', { gst_enabled: 'false', business_gstin: '' }, 'invoice', 'Non-GST Invoice', 'No GST', 0],
];

const rateShown = (app) =>
  app.page.locator('#invoice-form [name="taxRate"]').evaluate((select) => select.selectedOptions[0].textContent);

for (const [mode, settings, type, text, rate, ratePoints] of fixed) {
  test(`${mode} the document type stays ${text} whatever the owner does, and the document made is one`, async (t) => {
    const app = await openSaleShop(t, settings);
    await seedJob(app, { estimatedCostMinor: 150000 });
    await openNewDocument(app);
    const held = { value: type, text, focused: false };
    assert.deepEqual(await shown(app), held, 'as the dialog opens');
    assert.equal(await rateShown(app), rate, 'the rate as the dialog opens');
    await app.screenshot(`document-type-${type}-${ratePoints}-800x600`);
    await app.page.setViewportSize({ width: 1366, height: 768 });
    await app.screenshot(`document-type-${type}-${ratePoints}-1366x768`);
    assert.equal(await typeSelect(app).getAttribute('aria-readonly'), 'true');

    // A click on the select or on its label, then the keys that move a select's choice or open its list. Each
    // place is measured just before its click: End, PageDown and the space may scroll the dialog's body.
    const keys = ['ArrowDown', 'ArrowUp', 'End', 'Home', 'PageDown', 'n', 'p', 'e', ' ', 'Alt+ArrowDown', 'Enter'];
    const places = [
      async () => {
        const box = await typeSelect(app).boundingBox();
        return [box.x + box.width / 2, box.y + box.height / 2];
      },
      async () => {
        const label = await app.page.locator('#invoice-form label', { hasText: 'Document type' }).boundingBox();
        return [label.x + 4, label.y + 4];
      },
    ];
    for (const place of places) {
      await typeSelect(app).scrollIntoViewIfNeeded();
      const [x, y] = await place();
      await app.page.mouse.click(x, y);
      for (const key of keys) await app.page.keyboard.press(key);
      await settle(app.page);
      assert.deepEqual(await shown(app), held, `after a click at ${Math.round(x)}, ${Math.round(y)} and the keys`);
    }

    // Tab, from the dialog's close button round the whole dialog, never stops on it.
    const visited = await tabOrder(app);
    assert.ok(!visited.includes('documentType'), `Tab visits ${visited.join(', ')}`);
    assert.ok(visited.includes('amount'), `Tab visits ${visited.join(', ')}`);

    await app.page.locator('#invoice-form [name="discount"]').fill('0');
    await app.page.locator('#invoice-form [name="amount"]').fill('1500');
    assert.deepEqual(await shown(app), held, 'before Create & preview');
    assert.equal(await rateShown(app), rate, 'the rate before Create & preview');
    await app.page.getByRole('button', { name: 'Create & preview' }).click();
    await app.page.waitForSelector('.invoice-modal');
    const [created] = app.sent('create_invoice');
    assert.equal(created.args.request.documentType, type, 'the request');
    assert.equal(created.reply.ok.documentType, type, 'the stored document');
    assert.equal(created.reply.ok.taxRateBasisPoints, ratePoints, `the stored rate, shown as ${rate}`);
    assert.deepEqual(app.pageErrors, []);
  });
}
