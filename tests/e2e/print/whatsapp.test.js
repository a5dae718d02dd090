import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { chmod, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { promisify } from 'node:util';
import { importModule, openShop } from '../shop.js';

const run = promisify(execFile);

// The back end opens links and folders with xdg-open from its PATH: a stand-in on the PATH of the test
// process (the back end's own) writes down what it was asked to open.
const fakeBin = await mkdtemp(path.join(tmpdir(), 'orvo-fake-xdg-'));
const opened = path.join(fakeBin, 'opened.txt');
await writeFile(path.join(fakeBin, 'xdg-open'), `#!/bin/sh\nprintf '%s\\n' "$1" >> '${opened}'\n`);
await chmod(path.join(fakeBin, 'xdg-open'), 0o755);
process.env.PATH = `${fakeBin}:${process.env.PATH}`;
process.on('exit', () => rm(fakeBin, { recursive: true, force: true }));

async function openedLines(count) {
  for (const deadline = Date.now() + 10_000; Date.now() < deadline; await new Promise((r) => setTimeout(r, 50))) {
    const lines = (await readFile(opened, 'utf8').catch(() => '')).split('\n').filter(Boolean);
    if (lines.length >= count) return lines;
  }
  throw new Error(`xdg-open was not called ${count} times`);
}

// An A5 landscape invoice sheet from a layout document, with its terms page after it, in a dialog body.
const layout = JSON.stringify({
  width: 210,
  height: 148,
  orientation: 'landscape',
  elements: [
    { type: 'text', field: 'invoice.number', x: 10, y: 10, w: 80, h: 8, fontSize: 16 },
    { type: 'text', field: 'customer.name', x: 10, y: 20, w: 80, h: 6 },
    { type: 'table', x: 10, y: 40, w: 190, h: 60 },
  ],
});

async function showSheet(app) {
  await importModule(app.page, '/frontend/print/index.js', 'engine');
  await app.page.evaluate(async (text) => {
    const { html, setMarkup } = await import('/frontend/ui/markup.js');
    const invoice = {
      invoiceNumber: 'INV-00012',
      documentType: 'invoice',
      customerName: 'Anita Rao',
      phone: '+91 98765-43210',
      description: 'Screen replacement',
      subtotalMinor: 250000,
      discountMinor: 0,
      taxMinor: 0,
      totalMinor: 250000,
      issuedAt: '2024-03-17 10:00:00',
    };
    const settings = { invoice_terms: 'Goods once sold are not taken back.\nWarranty as per the maker.' };
    const items = [{ item: 'Screen replacement', qty: 1, rateMinor: 250000, gstMinor: 0, totalMinor: 250000 }];
    const sheet = window.engine.renderInvoiceLayout(
      text,
      invoice,
      settings,
      items,
      'Two Thousand Five Hundred Rupees Only',
    );
    const body = document.createElement('div');
    body.className = 'modal-body';
    setMarkup(
      body,
      html`<div id="printed">${sheet}</div><button type="button" id="share" class="button whatsapp-button">WhatsApp</button>`,
    );
    document.getElementById('view').replaceChildren(body);
  }, layout);
  await importModule(app.page, '/frontend/print/share-whatsapp.js', 'sharing');
}

const share = (app, phone) =>
  app.page.evaluate(
    (number) =>
      window.sharing.shareOnWhatsApp(
        'INV-00012-Invoice',
        document.getElementById('printed'),
        'A5 landscape',
        number,
        'Hello Anita Rao,\n\nPlease find invoice INV-00012.\nAmount: ₹2,500.00',
        document.getElementById('share'),
      ),
    phone,
  );

test('a shared sheet becomes a PDF of every page by the real PDF command, and the chat opens for the number', async (t) => {
  const app = await openShop(t);
  await showSheet(app);

  // While the PDF is made the button waits; afterwards it is given back.
  const call = app.call.bind(app);
  let release;
  const held = new Promise((resolve) => (release = resolve));
  app.call = async (cmd, args) => {
    if (cmd === 'create_whatsapp_pdf') await held;
    return call(cmd, args);
  };
  const shared = share(app, '+91 98765-43210');
  await app.page.waitForFunction(() => document.getElementById('share').disabled);
  assert.equal(await app.page.textContent('#share'), 'Preparing PDF…');
  release();
  await shared;
  assert.equal(
    await app.page.textContent('#notice .notice.success'),
    'PDF created. The exact Orvo PDFs folder is open for attachment.',
  );
  assert.deepEqual(await app.page.$eval('#share', (button) => [button.disabled, button.textContent]), [
    false,
    'WhatsApp',
  ]);

  const [made] = app.sent('create_whatsapp_pdf');
  assert.equal(made.args.filename, 'INV-00012-Invoice');
  const pdf = made.reply.ok;
  assert.equal(pdf, path.join(app.dataHome, 'home', 'Documents', 'Orvo PDFs', 'INV-00012-Invoice.pdf'));
  const info = (await run('pdfinfo', [pdf])).stdout;
  assert.equal(/^Pages:\s+(\d+)/m.exec(info)[1], '2', 'the sheet and its terms page');
  const [width, height] = /^Page size:\s+([\d.]+) x ([\d.]+)/m
    .exec(info)
    .slice(1)
    .map((points) => Math.round((points * 25.4) / 72));
  assert.deepEqual([width, height], [210, 148]);
  const text = (await run('pdftotext', ['-layout', pdf, '-'])).stdout;
  assert.match(text, /INV-00012/);
  assert.match(text, /Terms & Conditions/);
  assert.doesNotMatch(text, /WhatsApp|Sai Mobile Care/, 'only the sheet is in the PDF');
  await run('pdftoppm', ['-png', '-r', '50', pdf, path.join(process.cwd(), 'test-artifacts', 'e2e', 'whatsapp-pdf')]);

  const url =
    'https://wa.me/919876543210?text=' +
    encodeURIComponent('Hello Anita Rao,\n\nPlease find invoice INV-00012.\nAmount: ₹2,500.00');
  assert.deepEqual(
    app.sent('open_whatsapp').map((entry) => entry.args.url),
    [url],
  );
  assert.deepEqual(await openedLines(2), [path.dirname(pdf), url]);
  assert.deepEqual(app.pageErrors, []);
});

test('a phone without digits sends nothing, and a failing PDF is shown with the button given back', async (t) => {
  const app = await openShop(t);
  await showSheet(app);
  await share(app, '  - ');
  assert.equal(await app.page.textContent('#notice .notice.error'), 'Enter a valid customer phone number.');
  assert.equal(app.sent('create_whatsapp_pdf').length, 0);

  const call = app.call.bind(app);
  app.call = (cmd, args) =>
    cmd === 'create_whatsapp_pdf' ? { error: 'Invalid request: Could not create the PDF file' } : call(cmd, args);
  await share(app, '9876543210');
  assert.equal(await app.page.textContent('#notice .notice.error'), 'Invalid request: Could not create the PDF file');
  assert.equal(app.sent('open_whatsapp').length, 0);
  assert.deepEqual(await app.page.$eval('#share', (button) => [button.disabled, button.textContent]), [
    false,
    'WhatsApp',
  ]);
});
