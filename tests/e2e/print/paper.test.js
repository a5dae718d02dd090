import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdir, stat } from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { promisify } from 'node:util';
import { paths } from '../harness.js';
import { importModule, openShop } from '../shop.js';
import '../quiet-opener.js';

const run = promisify(execFile);

const longIssue =
  'Customer reports intermittent Wi-Fi drop-outs under load; suspected antenna cable; reseat the M.2 card ' +
  'and check the hinge routing, then run the overnight soak test.';

const mm = (points) => (Number(points) * 25.4) / 72;

// A PDF's first page size in millimetres, its page count and its words with their boxes in millimetres.
async function readPdf(file) {
  const info = (await run('pdfinfo', [file])).stdout;
  const [width, height] = /^Page size:\s+([\d.]+) x ([\d.]+)/m.exec(info).slice(1).map(mm);
  const boxes = (await run('pdftotext', ['-bbox', file, '-'])).stdout;
  const words = [
    ...boxes.matchAll(/<word xMin="(-?[\d.]+)" yMin="(-?[\d.]+)" xMax="(-?[\d.]+)" yMax="(-?[\d.]+)">([^<]*)</g),
  ].map(([, x0, y0, x1, y1, text]) => ({ x0: mm(x0), y0: mm(y0), x1: mm(x1), y1: mm(y1), text }));
  return { width, height, pages: Number(/^Pages:\s+(\d+)/m.exec(info)[1]), words };
}

async function printed(page, name) {
  await mkdir(paths.artifacts, { recursive: true });
  const file = path.join(paths.artifacts, `${name}.pdf`);
  await page.pdf({ path: file, preferCSSPageSize: true });
  await run('pdftoppm', ['-r', '60', '-png', file, file.replace(/\.pdf$/, '')]);
  return readPdf(file);
}

async function jobCardPreview(t) {
  const app = await openShop(t);
  const job = await app.call('create_job', {
    request: {
      customerName: 'Anita Rao',
      phone: '9876500000',
      deviceType: 'Laptop',
      brand: 'Dell',
      issueDescription: longIssue,
      priority: 'high',
    },
  });
  const detail = await app.call('get_job_detail', { jobId: job.ok.id });
  await importModule(app.page, '/frontend/screens/jobs/job-card/open-job-card.js', 'jobCard');
  await app.page.evaluate((job) => window.jobCard.openJobCardPrint(job), detail.ok);
  await app.page.waitForSelector('#view > .print-preview-overlay .workspace-print-pages > *');
  return app;
}

const choose = (page, value) =>
  page.evaluate((value) => {
    const paper = document.getElementById('job-card-paper');
    paper.value = value;
    paper.dispatchEvent(new Event('change'));
  }, value);

// The hand-off over a stand-in for the browser's print, as its own instance, so a print only announces.
const standInPrint = (page) =>
  page.evaluate(async () => {
    window.print = () => {};
    (await import('/frontend/print/print-hand-off.js')).installPrintHandOff();
  });

// The paper the page tells the window as the print is asked for.
const announcedPaper = (page) =>
  page.evaluate(() => {
    let paper = null;
    document.addEventListener('orvo-print-paper', (event) => (paper = JSON.parse(event.detail)), { once: true });
    window.print();
    window.dispatchEvent(new Event('afterprint'));
    return paper;
  });

// The card's last line ends its page: below it only the page's 3 mm margin, the sheet's 8 px padding and
// the line's half leading, a little over 5 mm in all.
function assertCutAtTheCard(card, choice) {
  const bottom = Math.max(...card.words.map((word) => word.y1));
  const below = card.height - bottom;
  assert.ok(below >= 3 && below <= 7, `${choice}: ${below.toFixed(1)} mm below the last line of ${card.height} mm`);
}

test('the rolls print at their own width and type size on one page as long as the card, every word kept inside the paper', async (t) => {
  const app = await jobCardPreview(t);
  for (const [choice, width, type] of [
    ['thermal-58', 58, 9],
    ['thermal-80', 80, 11],
  ]) {
    await choose(app.page, choice);
    const card = await printed(app.page, `paper-job-card-${choice}-chromium`);
    assert.equal(Math.round(card.width), width, choice);
    assert.equal(card.pages, 1, choice);
    assertCutAtTheCard(card, choice);
    // A word split at its hyphen over two lines is one word again.
    const text = card.words
      .map((word) => word.text)
      .join(' ')
      .replaceAll('- ', '-');
    for (const word of longIssue.split(' ')) assert.ok(text.includes(word), `${choice}: ${word}`);
    for (const word of card.words)
      assert.ok(word.x1 <= width - 3 + 0.3 && word.x0 >= 3 - 0.3, `${choice}: ${word.text}`);
    // A word box of Liberation Sans is 1.117 of its type size.
    const issueWord = card.words.find((word) => word.text === 'intermittent');
    const typePx = ((issueWord.y1 - issueWord.y0) / 1.117 / 25.4) * 96;
    assert.ok(Math.abs(typePx - type) <= type * 0.05, `${choice}: type ${typePx} px`);
  }
});

test('a print tells the window the paper of the sheet on show, each print its own', async (t) => {
  const app = await jobCardPreview(t);
  await standInPrint(app.page);
  // The roll's length is the card's, which the print test measures; here it is only not the rule's 200 mm.
  for (const [choice, paper] of [
    ['thermal-80', { width: 80, margins: [3, 3, 3, 3] }],
    ['a5-portrait', { width: 148, height: 210, margins: [0, 0, 0, 0] }],
    ['a5-landscape', { width: 210, height: 148, margins: [0, 0, 0, 0] }],
  ]) {
    await choose(app.page, choice);
    const announced = await announcedPaper(app.page);
    if (paper.height === undefined) {
      assert.ok(announced.height > 100 && Math.round(announced.height) !== 200, `${choice}: ${announced.height}`);
      // Measured again as Print is pressed, and the toolbar's line with it.
      const line = await app.page.textContent('.print-preview-line');
      assert.ok(line.endsWith(` · ${paper.width}mm ${announced.height}mm preview`), `${choice}: ${line}`);
      delete announced.height;
    }
    assert.deepEqual(announced, paper, choice);
  }
});

test("the PDF's browser runs no script of the sheet and fetches nothing, and still makes the PDF", async (t) => {
  const requests = [];
  const server = createServer((request, response) => {
    requests.push(request.url);
    response.end();
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  t.after(() => server.close());
  const { port } = server.address();
  const app = await openShop(t);
  await importModule(app.page, '/frontend/print/share-whatsapp.js', 'share');
  const html = await app.page.evaluate(
    (port) =>
      window.share.sheetDocument(
        '',
        'A5 landscape',
        '<article class="print-sheet">Sheet text' +
          `<script>document.body.append('SCRIPT RAN'); fetch('http://127.0.0.1:${port}/fetched');</script>` +
          `<img src="http://127.0.0.1:${port}/image.png" alt=""></article>`,
      ),
    port,
  );
  const made = await app.call('create_whatsapp_pdf', { filename: 'Planted', html });
  assert.ok(made.ok, JSON.stringify(made));
  assert.ok((await stat(made.ok)).size > 0);
  await mkdir(paths.artifacts, { recursive: true });
  await run('cp', [made.ok, path.join(paths.artifacts, 'paper-planted-script.pdf')]);
  const pdf = await readPdf(made.ok);
  const text = pdf.words.map((word) => word.text).join(' ');
  assert.match(text, /Sheet text/);
  assert.doesNotMatch(text, /SCRIPT/);
  assert.deepEqual([Math.round(pdf.width), Math.round(pdf.height), pdf.pages], [210, 148, 1]);
  // A late request would still come within the wait for the browser's end; give a stray one a moment more.
  await new Promise((resolve) => setTimeout(resolve, 300));
  assert.deepEqual(requests, []);
});
