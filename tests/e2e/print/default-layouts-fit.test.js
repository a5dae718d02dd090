// The built-in layout documents with a real shop's long texts: every text element draws inside its own box,
// in smaller type where it must, and no two draw over each other.

import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { promisify } from 'node:util';
import { paths } from '../harness.js';
import { longShopSettings as settings } from '../print-shop-settings.js';
import { importModule, openShop, settle } from '../shop.js';

const run = promisify(execFile);

const job = {
  jobNumber: 'JOB-00042',
  customerName: 'Anantha Padmanabhan Krishnamoorthy',
  phone: '9876500000, 9876500001',
  address: '12 Temple Street, Near Railway Station, Coimbatore',
  brand: 'Samsung',
  model: 'Galaxy S21 FE 5G',
  deviceType: 'Mobile Phone',
  serialNumber: 'R58T20ABCDE / IMEI 356789104567891',
  issueDescription:
    'Display flickers and goes black after a fall; touch does not respond in the lower half; battery drains ' +
    'overnight; charging port loose.',
  accessories: 'Charger, back cover, SIM tray, 128 GB memory card',
  status: 'waiting_approval',
  receivedAt: '2026-12-16 05:30:00',
};

const invoice = {
  invoiceNumber: 'INV-00042',
  documentType: 'tax_invoice',
  customerName: 'Anantha Padmanabhan Krishnamoorthy',
  phone: '9876500000',
  address: '12 Temple Street, Near Railway Station, Gandhipuram, Coimbatore 641012',
  customerGstin: '33AAACT2727Q1ZV',
  placeOfSupply: 'Tamil Nadu',
  description: JSON.stringify([
    {
      item: 'Samsung Galaxy S21 FE 5G Mobile Phone',
      hsn: '85177090',
      qty: 1,
      rateMinor: 8474576,
      gstMinor: 1525424,
      totalMinor: 10000000,
    },
  ]),
  subtotalMinor: 8474576,
  discountMinor: 0,
  taxMinor: 1525424,
  totalMinor: 10000000,
  issuedAt: '2026-12-16 05:30:00',
};

// Each text element of the shown sheet: its box and the boxes of its drawn lines, in CSS pixels.
const drawnTexts = (page) =>
  page.evaluate(() =>
    [...document.querySelectorAll('.custom-print-text')]
      .filter((element) => element.textContent.trim() !== '')
      .map((element) => {
        const range = document.createRange();
        range.selectNodeContents(element);
        const box = element.getBoundingClientRect();
        return {
          text: element.textContent.trim().slice(0, 40),
          font: parseFloat(getComputedStyle(element).fontSize),
          box: [box.left, box.top, box.right, box.bottom],
          lines: [...range.getClientRects()]
            .filter((rect) => rect.width > 0.5 && rect.height > 0.5)
            .map((rect) => [rect.left, rect.top, rect.right, rect.bottom]),
        };
      }),
  );

const slack = 0.6;
const inside = ([l, t, r, b], [L, T, R, B]) => l >= L - slack && t >= T - slack && r <= R + slack && b <= B + slack;
const meet = ([l, t, r, b], [L, T, R, B]) => l < R - slack && L < r - slack && t < B - slack && T < b - slack;

function assertFits(texts, label) {
  for (const text of texts) {
    assert.ok(text.font >= 6, `${label}: "${text.text}" at ${text.font} px`);
    for (const line of text.lines) assert.ok(inside(line, text.box), `${label}: "${text.text}" leaves its box`);
  }
  for (const [index, one] of texts.entries()) {
    for (const other of texts.slice(index + 1)) {
      const overlap = one.lines.some((line) => other.lines.some((next) => meet(line, next)));
      assert.ok(!overlap, `${label}: "${one.text}" is drawn over "${other.text}"`);
    }
  }
}

// The built-in A4 layout in a print preview on its paper, fitted as the printouts fit it.
async function showSheet(app, paper) {
  await importModule(app.page, '/frontend/print/index.js', 'engine');
  await app.page.evaluate(
    async ([page, values]) => {
      const { html, setMarkup } = await import('/frontend/ui/markup.js');
      const { engine } = window;
      const sheet = engine.renderInvoiceLayout(
        engine.defaultInvoiceLayoutJson,
        values.invoice,
        values.settings,
        JSON.parse(values.invoice.description),
        'One Lakh Rupees Only',
      );
      const overlay = document.createElement('div');
      overlay.className = 'print-preview-overlay';
      setMarkup(
        overlay,
        html`<div class="workspace-print-pages">${sheet}</div><style>@page { size: ${page}; margin: 0 }</style>`,
      );
      document.body.append(overlay);
      engine.fitText(overlay);
    },
    [paper, { invoice, settings }],
  );
  await settle(app.page);
}

async function picture(app, name) {
  await mkdir(paths.artifacts, { recursive: true });
  const file = path.join(paths.artifacts, `${name}.pdf`);
  await app.page.pdf({ path: file, preferCSSPageSize: true, printBackground: true });
  await run('pdftoppm', ['-png', '-r', '70', '-singlefile', file, path.join(paths.artifacts, name)]);
  return (await run('pdftotext', ['-raw', file, '-'])).stdout;
}

test('the A5 job card with long texts: every text inside its box, none over another', async (t) => {
  const app = await openShop(t, { settings });
  // The job card's own print preview, on its first paper: A5 landscape, the built-in layout.
  await importModule(app.page, '/frontend/screens/jobs/job-card/open-job-card.js', 'jobCard');
  await app.page.evaluate((record) => window.jobCard.openJobCardPrint(record), job);
  await app.page.waitForSelector('.workspace-print-pages .custom-print-sheet');
  assertFits(await drawnTexts(app.page), 'job card');
  const text = (await picture(app, 'default-job-card-long-texts')).replace(/\s+/g, ' ');
  for (const whole of ['Samsung Galaxy S21 FE 5G Mobile Phone', settings.business_address, 'Authorised Signatory']) {
    assert.ok(text.includes(whole), `${whole} prints whole`);
  }
});

test('the A4 layout of a tax invoice: place of supply and GSTIN printed, every text inside its box', async (t) => {
  const app = await openShop(t);
  await showSheet(app, '210mm 297mm');
  assertFits(await drawnTexts(app.page), 'A4 layout');
  const figures = await app.page.$$eval('.custom-print-table .figure-cell', (cells) =>
    cells
      .filter((cell) => cell.textContent !== '')
      .map((cell) => {
        const range = document.createRange();
        range.selectNodeContents(cell);
        return [cell.textContent, range.getClientRects().length, cell.scrollWidth <= cell.clientWidth];
      }),
  );
  assert.equal(figures.length, 8);
  for (const [figure, lines, fits] of figures) assert.ok(lines === 1 && fits, `${figure} is whole on one line`);
  const text = (await picture(app, 'default-a4-layout-tax-invoice')).replace(/\s+/g, ' ');
  for (const whole of ['Place of supply: Tamil Nadu', '33AAACT2727Q1ZV', '₹1,00,000.00', 'Authorised Signatory']) {
    assert.ok(text.includes(whole), `${whole} prints whole`);
  }
});
