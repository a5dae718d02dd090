import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { promisify } from 'node:util';
import { paths } from '../harness.js';
import { importModule, openShop, settle } from '../shop.js';

const run = promisify(execFile);
const pointsPerMm = 72 / 25.4;

// A 210 × 148 mm sheet with a text box at x 10, y 30 mm holding more text than fits, and a compact table.
const sheetDocument = JSON.stringify({
  name: 'Geometry',
  orientation: 'landscape',
  width: 210,
  height: 148,
  elements: [
    {
      id: 'box',
      type: 'text',
      x: 10,
      y: 30,
      w: 40,
      h: 6,
      fontSize: 12,
      content: 'Topline words that keep going\nsecond line\nthird line hidden',
    },
    { type: 'table', x: 10, y: 60, w: 190, h: 40, horizontalLines: false, content: 'No|Item|Qty' },
    { type: 'text', field: 'customer.name', x: 10, y: 110, w: 90, h: 8 },
  ],
});

// The sheet in a print preview, as a printout opens it: its own page rule, then the frame adopts it.
async function openSheet(app, fields, items) {
  await importModule(app.page, '/frontend/print/index.js', 'engine');
  await app.page.evaluate(
    async ([text, values, lines]) => {
      const { html, setMarkup } = await import('/frontend/ui/markup.js');
      const overlay = document.createElement('div');
      overlay.className = 'print-preview-overlay';
      setMarkup(
        overlay,
        html`<div class="workspace-print-pages">${window.engine.renderLayout(text, values, lines)}</div><style>@media print { @page { size: 210mm 148mm; margin: 0 } }</style>`,
      );
      document.body.append(overlay);
    },
    [sheetDocument, fields, items],
  );
  await settle(app.page);
}

async function printed(app, name) {
  await mkdir(paths.artifacts, { recursive: true });
  const file = path.join(paths.artifacts, `${name}.pdf`);
  await app.page.pdf({ path: file, preferCSSPageSize: true });
  const info = (await run('pdfinfo', [file])).stdout;
  const words = (await run('pdftotext', ['-bbox', file, '-'])).stdout;
  return {
    file,
    pages: Number(/^Pages:\s+(\d+)/m.exec(info)[1]),
    size: /^Page size:\s+([\d.]+) x ([\d.]+)/m
      .exec(info)
      .slice(1)
      .map((points) => Math.round(Number(points) / pointsPerMm)),
    word: (text) => {
      const found = new RegExp(
        `<word xMin="([\\d.]+)" yMin="([\\d.]+)" xMax="[\\d.]+" yMax="[\\d.]+">${text}</word>`,
      ).exec(words);
      return found && { x: Number(found[1]) / pointsPerMm, y: Number(found[2]) / pointsPerMm };
    },
  };
}

test('an element at x 10, y 30 mm lands there on the 210 × 148 mm sheet, in the page and in the PDF', async (t) => {
  const app = await openShop(t);
  await openSheet(app, { 'customer.name': 'Anita Rao', 'document.terms': 'Keep this card.' }, [
    { item: 'Battery', qty: 1, rateMinor: 100, gstMinor: 18, totalMinor: 118 },
  ]);
  const measured = await app.page.evaluate(() => {
    const sheet = document.querySelector('.custom-print-sheet').getBoundingClientRect();
    const box = document.querySelector('.custom-print-text');
    const rect = box.getBoundingClientRect();
    const mm = (px) => Math.round((px * 25.4 * 100) / 96) / 100;
    const table = document.querySelector('.custom-print-table').getBoundingClientRect();
    const filler = document.querySelector('.custom-print-table .empty-row').getBoundingClientRect();
    return {
      sheet: [mm(sheet.width), mm(sheet.height)],
      box: [mm(rect.left - sheet.left), mm(rect.top - sheet.top), mm(rect.width), mm(rect.height)],
      cut: box.scrollHeight > box.clientHeight && getComputedStyle(box).overflow === 'hidden',
      font: getComputedStyle(box).fontFamily,
      table: [mm(table.top - sheet.top), mm(table.height), mm(filler.bottom - sheet.top)],
    };
  });
  assert.deepEqual(measured.sheet, [210, 148]);
  assert.deepEqual(measured.box, [10, 30, 40, 6]);
  assert.equal(measured.cut, true, 'the text that does not fit is cut at the box edge');
  assert.match(
    measured.font,
    /^Arial, "Liberation Sans", "Noto Sans Devanagari", .*"Noto Sans Malayalam", sans-serif$/,
  );
  assert.deepEqual(measured.table.slice(0, 2), [60, 40]);
  assert.ok(
    Math.abs(measured.table[2] - 100) < 0.3,
    `the one empty row of a compact table fills it: ${measured.table[2]}`,
  );
  await app.screenshot('layout-geometry-800x600');

  const pdf = await printed(app, 'layout-geometry');
  assert.deepEqual(pdf.size, [210, 148]);
  assert.equal(pdf.pages, 2, 'the sheet and its terms page');
  const topline = pdf.word('Topline');
  assert.ok(Math.abs(topline.x - 10) < 0.3, `the first word starts at ${topline.x} mm across`);
  // pdftotext gives a word's box from its font's ascent, a little above the line box.
  assert.ok(Math.abs(topline.y - 30) < 0.5, `the first line's top is at ${topline.y} mm down`);
  const name = pdf.word('Anita');
  assert.ok(Math.abs(name.x - 10) < 0.3 && Math.abs(name.y - 110) < 0.5, JSON.stringify(name));
});

test('a document whose values hold markup renders as text, with no element of its own', async (t) => {
  const app = await openShop(t);
  await importModule(app.page, '/frontend/print/index.js', 'engine');
  const markup = '"><img src=x onerror="window.ran=1"><script>window.ran=2</script>';
  const parsed = await app.page.evaluate((value) => {
    const text = JSON.stringify({
      width: 210,
      height: 148,
      elements: [
        { type: 'text', content: value, font: value, color: value },
        { type: 'table', content: `No|${value}`, columnWidths: [value, 1] },
        { type: 'text', field: 'customer.name' },
        { type: 'text', field: 'business.logo' },
      ],
    });
    const fields = { 'customer.name': value, 'business.logo': value };
    const items = [{ item: value, serial: value, qty: 1, totalMinor: 1, gstMinor: 0 }];
    const document = new DOMParser().parseFromString(
      String(window.engine.renderLayout(text, fields, items)),
      'text/html',
    );
    return {
      tags: [
        ...new Set([...document.body.querySelectorAll('*')].map((element) => element.tagName.toLowerCase())),
      ].sort(),
      attributes: [
        ...new Set([...document.body.querySelectorAll('*')].flatMap((element) => element.getAttributeNames())),
      ].sort(),
      text: document.body.querySelector('.custom-print-text').textContent,
    };
  }, markup);
  assert.deepEqual(parsed.tags, ['col', 'colgroup', 'div', 'table', 'tbody', 'td', 'th', 'thead', 'tr']);
  assert.deepEqual(parsed.attributes, ['class', 'data-fit', 'style']);
  assert.equal(parsed.text, markup);
});
