import assert from 'node:assert/strict';
import { chmod, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { createInvoice, openBillingShop, openInvoice } from '../billing/support.js';
import { noticeAfter } from '../shop.js';

// The chat link each dialog opens, through the real open_whatsapp command and a stand-in xdg-open that
// writes down what it was asked to open. The PDF is not what is looked at here: its command answers at once.
const phones = [
  ['9847012345', '919847012345'],
  ['09847012345', '919847012345'],
  ['+91 98470 12345', '919847012345'],
  ['919847012345', '919847012345'],
  ['447700900123', '447700900123'],
];

async function fakeOpener(t) {
  const bin = await mkdtemp(path.join(tmpdir(), 'orvo-fake-xdg-'));
  t.after(() => rm(bin, { recursive: true, force: true }));
  const log = path.join(bin, 'opened.txt');
  await writeFile(path.join(bin, 'xdg-open'), `#!/bin/sh\nprintf '%s\\n' "$1" >> '${log}'\n`);
  await chmod(path.join(bin, 'xdg-open'), 0o755);
  return {
    env: { PATH: `${bin}:${process.env.PATH}` },
    // The links opened so far (the folder of the PDF is never opened: its command is answered here).
    async links(count) {
      for (const deadline = Date.now() + 10_000; Date.now() < deadline; await new Promise((r) => setTimeout(r, 50))) {
        const lines = (await readFile(log, 'utf8').catch(() => '')).split('\n').filter(Boolean);
        if (lines.length >= count) return lines;
      }
      throw new Error(`xdg-open was not called ${count} times`);
    },
  };
}

function answerPdfAtOnce(app) {
  const call = app.call.bind(app);
  app.call = (cmd, args) => (cmd === 'create_whatsapp_pdf' ? { ok: '/tmp/shared.pdf' } : call(cmd, args));
}

const number = (url) => /^https:\/\/wa\.me\/(\d*)\?text=/.exec(url)?.[1];

// Each dialog: how to share with a phone, the share's button; the table runs through every one.
const dialogs = {
  async job(app) {
    await app.page.evaluate(() => window.billing.navigate('dashboard'));
    await app.page.click('.job-row');
    await app.page.click('#whatsapp-job');
    await app.page.waitForSelector('.whatsapp-modal form');
    return async (phone) => {
      await app.page.fill('.whatsapp-modal [name=phone]', phone);
      await app.page.click('.whatsapp-modal button[type=submit]');
    };
  },
  async invoice(app) {
    const invoice = await createInvoice(app);
    return async (phone) => {
      await app.page.evaluate(() => document.querySelector('.invoice-modal')?.closest('.modal-backdrop')?.remove());
      await openInvoice(app, { ...invoice, phone });
      await app.page.click('#invoice-whatsapp');
    };
  },
  async estimate(app) {
    const reply = await app.call('create_estimate', {
      request: {
        customerName: 'Ravi Menon',
        phone: '9800011111',
        itemsJson: '[]',
        totalMinor: 10000,
        gstEnabled: false,
      },
    });
    return async (phone) => {
      await app.page.evaluate(() => document.querySelector('.invoice-modal')?.closest('.modal-backdrop')?.remove());
      await app.page.evaluate((record) => window.billing.openEstimateDialog(record), { ...reply.ok, phone });
      await app.page.click('#estimate-whatsapp');
    };
  },
};

test('the job, invoice and estimate dialogs open the chat for an Indian mobile with 91 once, others as typed', async (t) => {
  const opener = await fakeOpener(t);
  const app = await openBillingShop(t, { env: opener.env });
  answerPdfAtOnce(app);
  await createInvoice(app);
  let opened = 0;
  for (const [name, open] of Object.entries(dialogs)) {
    const share = await open(app);
    for (const [phone, expected] of phones) {
      const [kind] = await noticeAfter(app, () => share(phone));
      assert.equal(kind, 'success', `${name} ${phone}`);
      opened += 1;
      const links = await opener.links(opened);
      assert.equal(number(links.at(-1)), expected, `${name} ${phone}`);
      assert.equal(links.at(-1), app.sent('open_whatsapp').at(-1).args.url);
    }
    // A phone without digits is refused as before: no PDF, no chat.
    const before = app.sent('create_whatsapp_pdf').length;
    assert.deepEqual(await noticeAfter(app, () => share('call me')), ['error', 'Enter a valid customer phone number.']);
    assert.equal(app.sent('create_whatsapp_pdf').length, before, name);
  }
  assert.equal(app.sent('open_whatsapp').length, phones.length * 3);
  assert.deepEqual(app.pageErrors, []);
});
