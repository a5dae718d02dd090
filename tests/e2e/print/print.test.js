import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { promisify } from 'node:util';
import { paths } from '../harness.js';
import { importModule, openShop, settle } from '../shop.js';

const run = promisify(execFile);

// A job-card preview as a screen opens it: a toolbar, then the sheet and its terms page in the pages area.
const openPreview = (page) =>
  page.evaluate(() => {
    document.getElementById('view').innerHTML =
      '<section class="panel" id="page-content">Recent invoices list</section>';
    const overlay = document.createElement('div');
    overlay.className = 'print-preview-overlay';
    overlay.id = 'preview';
    overlay.innerHTML =
      '<div class="print-toolbar"><strong>Service Job Card</strong><span>JOB-00012 · A4 preview</span>' +
      '<button type="button" id="close-print" class="button secondary">Close</button>' +
      '<button type="button" id="print" class="button">Print</button></div>' +
      '<div class="workspace-print-pages"><article class="print-sheet" style="height:200mm">JOB CARD SHEET</article>' +
      '<section class="document-terms-appendix" style="break-before:page">TERMS PAGE</section></div>' +
      '<style class="dynamic-page-size"></style>';
    overlay.querySelector('#close-print').addEventListener('click', () => overlay.remove());
    overlay.querySelector('#print').addEventListener('click', () => window.print());
    document.body.append(overlay);
  });

// Which elements the print rules let through: every element whose box shows, by id or class.
const printedElements = (page) =>
  page.evaluate(() =>
    [...document.body.querySelectorAll('*')]
      .filter((element) => element.getClientRects().length > 0 && !element.closest('style'))
      .map((element) => element.id || element.className)
      .filter(Boolean),
  );

async function pdf(page, name) {
  await mkdir(paths.artifacts, { recursive: true });
  const file = path.join(paths.artifacts, `${name}.pdf`);
  await page.pdf({ path: file, preferCSSPageSize: true });
  const info = (await run('pdfinfo', [file])).stdout;
  const text = (await run('pdftotext', ['-layout', file, '-'])).stdout;
  return {
    pages: Number(/^Pages:\s+(\d+)/m.exec(info)[1]),
    size: /^Page size:\s+([\d.]+) x ([\d.]+)/m
      .exec(info)
      .slice(1)
      .map((points) => Math.round((Number(points) * 25.4) / 72)),
    text: text.replace(/\s+/g, ' ').trim(),
  };
}

test('the print hand-off gives the browser the preview on show and puts it back where it was', async (t) => {
  const app = await openShop(t);
  await openPreview(app.page);
  await settle(app.page);
  assert.equal(await app.page.evaluate(() => document.getElementById('preview').parentElement.id), 'view');

  const duringPrint = await app.page.evaluate(() => {
    let seen = null;
    window.print = () => {
      window.dispatchEvent(new Event('beforeprint'));
      const preview = document.getElementById('preview');
      const view = document.getElementById('view');
      seen = {
        parent: preview.parentElement.tagName,
        last: document.body.lastElementChild === preview,
        placeholder: [...view.childNodes]
          .filter((node) => node.nodeType === Node.COMMENT_NODE)
          .map((node) => node.data),
      };
      window.dispatchEvent(new Event('afterprint'));
    };
    document.getElementById('print').click();
    return seen;
  });
  assert.deepEqual(duringPrint, { parent: 'BODY', last: true, placeholder: ['print-return'] });
  const after = await app.page.evaluate(() => {
    const preview = document.getElementById('preview');
    return {
      parent: preview.parentElement.id,
      before: preview.previousElementSibling.id,
      comments: [...document.getElementById('view').childNodes].filter((node) => node.nodeType === Node.COMMENT_NODE)
        .length,
      panels: document.querySelectorAll('.workspace-native-panel').length,
    };
  });
  assert.deepEqual(after, { parent: 'view', before: 'page-content', comments: 0, panels: 1 });

  // While printing, only the preview's pages print: not the frame, not the toolbar.
  await app.page.evaluate(() => window.dispatchEvent(new Event('beforeprint')));
  await app.page.emulateMedia({ media: 'print' });
  assert.deepEqual(await printedElements(app.page), [
    'preview',
    'workspace-print-pages',
    'print-sheet',
    'document-terms-appendix',
  ]);
  await app.page.emulateMedia({ media: 'screen' });
  await app.page.evaluate(() => window.dispatchEvent(new Event('afterprint')));
  await settle(app.page);
  assert.equal(await app.page.evaluate(() => document.getElementById('preview').parentElement.id), 'view');
  assert.deepEqual(app.pageErrors, []);
});

test('a printout prints every page: a sheet and its terms page on A4 with the default margins', async (t) => {
  const app = await openShop(t);
  await openPreview(app.page);
  await settle(app.page);
  const printed = await pdf(app.page, 'print-preview');
  assert.equal(printed.pages, 2, 'the terms page is not cut off');
  assert.deepEqual(printed.size, [210, 297]);
  assert.equal(printed.text, 'JOB CARD SHEET TERMS PAGE');
  assert.equal(await app.page.evaluate(() => document.getElementById('preview').parentElement.id), 'view');
});

test('an invoice dialog prints only its sheet and the pages after it, on its own page size', async (t) => {
  const app = await openShop(t);
  await app.page.evaluate(() => {
    document.getElementById('view').innerHTML = '<section class="panel">Recent invoices list</section>';
    const backdrop = document.createElement('div');
    backdrop.className = 'modal-backdrop';
    backdrop.innerHTML =
      '<div class="job-modal invoice-modal"><div class="modal-header"><h2>Invoice INV-00001</h2>' +
      '<div class="modal-actions"><button class="button">Print</button></div></div>' +
      '<div class="modal-body"><style>@media print { @page { size: 210mm 148mm; margin: 0 } }</style>' +
      '<article class="invoice-sheet" style="height:140mm">INVOICE SHEET</article>' +
      '<section class="print-pricing-appendix" style="break-before:page">DISCOUNT DETAILS</section></div></div>';
    document.body.append(backdrop);
  });
  await settle(app.page);
  await app.page.evaluate(() => document.body.classList.add('invoice-print-active'));
  const printed = await pdf(app.page, 'invoice-dialog');
  assert.equal(printed.pages, 2);
  assert.deepEqual(printed.size, [210, 148]);
  assert.equal(printed.text, 'INVOICE SHEET DISCOUNT DETAILS');
});

test('printing while only a question is on show prints no page content', async (t) => {
  const app = await openShop(t);
  await app.page.evaluate(
    () => (document.getElementById('view').innerHTML = '<section class="panel">Dashboard figures</section>'),
  );
  await importModule(app.page, '/frontend/ui/dialogs.js', 'dialogs');
  await app.page.evaluate(() => {
    window.dialogs.confirmAction('Print?');
  });
  await app.page.waitForSelector('#view .workspace-question');
  const printed = await pdf(app.page, 'question-only');
  assert.equal(printed.text, '');
  assert.equal(await app.page.locator('#view .workspace-question').count(), 1, 'the question is back in the view');
});
