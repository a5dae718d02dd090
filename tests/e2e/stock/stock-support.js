// What the stock screens' browser tests share: a shop that bills with GST, purchases seeded through the real
// command, the purchase entry's rows, and a transport that fails or delays chosen commands.

import assert from 'node:assert/strict';
import { openShop, settle } from '../shop.js';

export const gstSettings = { gst_enabled: 'true', business_gstin: '32ABCDE1234F1Z5' };
export const vendorGstin = '29AAACM1234F1Z5';

export function newPurchase(fields = {}) {
  return {
    vendorName: 'Metro Traders',
    vendorGstin,
    purchaseInvoiceNumber: 'MT-100',
    itemDescription: 'Battery',
    hsnCode: '8507',
    serialNumber: '',
    purchaseDate: '2024-05-01',
    quantity: 1,
    gstType: 'intra',
    gstRateBasisPoints: 1800,
    totalMinor: 11800,
    ...fields,
  };
}

export async function seedPurchase(app, fields) {
  const reply = await app.call('create_purchase', { request: newPurchase(fields) });
  assert.equal(reply.error, undefined, reply.error);
  return reply.ok;
}

export async function listPurchases(app) {
  return (await app.call('list_purchases')).ok;
}

export async function openStockShop(t, options = {}) {
  const app = await openShop(t, { settings: gstSettings, ...options });
  return app;
}

// Opens a page through the navigation's own buttons and waits for the element that shows it drawn.
export async function openPage(app, pageId, ready) {
  await app.page.locator(`[data-page="${pageId}"]`).first().click();
  await app.page.waitForSelector(ready);
  await settle(app.page);
}

export const entryRow = (app, index) => app.page.locator('#purchase-model-rows > tr').nth(index);

// Fills a purchase row: texts by field kind, the item first and left at once (the way a change of item
// reaches the page); `serials` are typed into the picker, each ended with Enter.
export async function fillRow(app, index, { serials = [], item, ...fields }) {
  const row = entryRow(app, index);
  if (item !== undefined) {
    const field = row.locator('[data-purchase="item"]');
    await field.fill(item);
    await field.evaluate((input) => input.blur());
  }
  for (const [kind, value] of Object.entries(fields)) {
    const field = row.locator(`[data-purchase="${kind}"]`);
    if (kind === 'gstRate') await field.selectOption(String(value));
    else await field.fill(String(value));
  }
  for (const serial of serials) {
    await row.getByLabel('Purchase serial number').fill(serial);
    await row.getByLabel('Purchase serial number').press('Enter');
  }
}

export async function saveEntry(app) {
  await app.page.locator('#purchase-model-form button[type="submit"]').click();
  await settle(app.page);
}

export const noticeText = (app) => app.page.locator('#notice').textContent();

// The page's transport, wrapped: `plan.fail[cmd]` lists which calls of that command fail (counted from 1
// since the wrapping), with the back end never reached; `plan.delay[cmd]` holds each of its replies back.
export async function wrapTransport(app, plan) {
  await app.page.evaluate((given) => {
    const forward = window.__orvoHostTransport;
    const counts = {};
    window.__orvoHostTransport = async (text, inFlight) => {
      const { cmd } = JSON.parse(text);
      counts[cmd] = (counts[cmd] ?? 0) + 1;
      const current = window.__transportPlan;
      if (current.fail?.[cmd]?.includes(counts[cmd]))
        return JSON.stringify({ error: 'Database error: disk I/O error' });
      if (current.delay?.[cmd]) await new Promise((resolve) => setTimeout(resolve, current.delay[cmd]));
      return forward(text, inFlight);
    };
    window.__transportPlan = given;
  }, plan);
}

export const setTransportPlan = (app, plan) => app.page.evaluate((given) => (window.__transportPlan = given), plan);

// Pictures of the page as it stands, at 800x600 and in a wide window, to look at.
export async function keepPictures(app, name) {
  await app.screenshot(`${name}-800x600`);
  await app.page.setViewportSize({ width: 1440, height: 900 });
  await settle(app.page);
  await app.screenshot(`${name}-wide`);
  await app.page.setViewportSize({ width: 800, height: 600 });
  await settle(app.page);
}
