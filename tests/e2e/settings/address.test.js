// The business address from the registration screen's text area to the profile's one-line field, and what
// a save of the profile then stores and every sheet prints.

import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { createInvoice, pdfFacts } from '../billing/support.js';
import { openApp, paths } from '../harness.js';
import { noticeAfter, settle } from '../shop.js';
import { openSettings, showSubPage, storedSettings } from './support.js';

const typed = 'Shop 4, Main Rd\nKochi 682001';
const oneLine = 'Shop 4, Main Rd, Kochi 682001';

async function register(app, address) {
  await app.page.waitForSelector('#registration-form');
  const values = { ownerName: 'Ravi Kumar', firmName: 'Sai Mobile Care', phone: '9876543210', address };
  for (const [name, value] of Object.entries(values)) await app.page.fill(`#registration-form [name=${name}]`, value);
  await app.page.getByRole('button', { name: 'Create Business Account' }).click();
  await app.page.waitForSelector('.app-shell');
}

const addressField = (app) => app.page.locator('#settings-form [name=business_address]');

// The open invoice dialog's sheet on a paper, as Print prints it, in words parted by single blanks.
async function printedWords(app, paper) {
  await app.page.selectOption('#invoice-model-layout', paper);
  await settle(app.page);
  await app.page.click('#print');
  await mkdir(paths.artifacts, { recursive: true });
  const file = path.join(paths.artifacts, `address-invoice-${paper}.pdf`);
  await app.page.pdf({ path: file, preferCSSPageSize: true });
  return (await pdfFacts(file)).text.replace(/\s+/g, ' ');
}

test('a two-line address from registration: a save of only the phone stores it on one line, words apart, and so it prints on A5 and A4', async (t) => {
  const app = await openApp(t);
  await register(app, typed);
  assert.equal((await storedSettings(app)).business_address, typed, 'registration keeps the line break');

  await showSubPage(app, 'settings');
  assert.equal(await addressField(app).inputValue(), oneLine, 'the field shows what a save stores');
  await app.page.fill('#settings-form [name=business_phone]', '9447000001');
  assert.deepEqual(await noticeAfter(app, () => app.page.click('#settings-form button[type=submit]')), [
    'success',
    'Settings saved.',
  ]);
  const stored = await storedSettings(app);
  assert.deepEqual([stored.business_address, stored.business_phone], [oneLine, '9447000001']);

  await createInvoice(app, { documentType: 'invoice', taxRateBasisPoints: 0 });
  await app.page.click('.nav-item[data-page=add-sale]');
  await app.page.click('[data-page=billing]');
  await app.page.click('#invoice-list .invoice-row');
  await app.page.waitForSelector('.invoice-document > .invoice-sheet');
  // The dialog hands its sheet to printing when Print is pressed; the print dialog itself is left out.
  await app.page.evaluate(() => (window.print = () => {}));
  for (const paper of ['a5-landscape', 'a4-portrait']) {
    const words = await printedWords(app, paper);
    assert.ok(words.includes(oneLine), `${paper}: "${oneLine}" is not printed in\n${words}`);
    assert.ok(!words.includes('RdKochi'), paper);
  }
  assert.deepEqual(app.pageErrors, []);
});

const longAddress =
  'Shop No. 14, Ground Floor, Sri Lakshmi Complex, Opp. Govt. Hospital\nNear Gandhi Nagar Bus Stop, Nehru Road, Tiruchirappalli, Tamil Nadu 620017';

// Pictures of it at the window's own size and a laptop's: a field too short for it ends in an ellipsis.
test('a long address of two lines shows on the profile as one, its lines parted by a comma', async (t) => {
  const app = await openSettings(t, 'settings', { settings: { business_address: longAddress } });
  assert.equal(await addressField(app).inputValue(), longAddress.replace('\n', ', '));
  for (const [width, height] of [
    [800, 600],
    [1366, 768],
  ]) {
    await app.page.setViewportSize({ width, height });
    await addressField(app).scrollIntoViewIfNeeded();
    await app.screenshot(`profile-long-address-${width}x${height}`);
  }
});
