// Names, addresses and device notes in the customer's own script, on the screen and on every sheet: the fonts
// that cover the scripts of India are installed by the set-up and named by the page's and the sheets' font
// lists; each script is drawn in its own face beside the owner's print font; a text in them fits its box
// whole; and every sheet, printed and shared as a PDF, embeds a font for each script it holds, shows no
// missing-glyph box and reads back the customer's name.

import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { copyFile, mkdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { promisify } from 'node:util';
import { openBillingShop, openInvoice } from '../billing/support.js';
import { paths } from '../harness.js';
import { importModule, openShop, settle } from '../shop.js';
import {
  familiesOf,
  filesOfFamily,
  indianScripts,
  languagesOf,
  lettersOf,
  missingGlyphBoxes,
  pdfFonts,
  pdfjsText,
  popplerText,
  scriptsIn,
} from './scripts-of-india.js';
import '../quiet-opener.js';

const run = promisify(execFile);

const hindiName = 'राजेश कुमार';

test('the set-up installs a font for every script of India, and the page names the fonts it installs', async (t) => {
  const app = await openShop(t);
  const named = await app.page.evaluate(() =>
    getComputedStyle(document.documentElement).getPropertyValue('--script-fonts'),
  );
  const setup = await readFile(path.join(paths.repo, 'scripts/setup'), 'utf8');
  const setupPackages = new Set(/packages=\(([^)]*)\)/.exec(setup)[1].split(/\s+/).filter(Boolean));
  const covered = new Set();
  for (const family of familiesOf(named)) {
    const files = await filesOfFamily(family);
    assert.ok(files.length > 0, `"${family}" is named but not installed`);
    for (const file of files) {
      for (const language of await languagesOf(file)) covered.add(language);
      // A fresh machine has the font only if the set-up installs the package that holds it.
      const owner = (await run('dpkg', ['-S', file])).stdout.split(':')[0];
      assert.ok(setupPackages.has(owner), `${file} comes from ${owner}, which scripts/setup does not install`);
    }
  }
  const uncovered = indianScripts.filter(({ lang }) => !covered.has(lang)).map(({ script }) => script);
  assert.deepEqual(uncovered, [], 'scripts no named font covers');
});

// The faces Chromium draws an element's text with, by family name.
async function facesOf(cdp, selector) {
  const { root } = await cdp.send('DOM.getDocument');
  const { nodeId } = await cdp.send('DOM.querySelector', { nodeId: root.nodeId, selector });
  const { fonts } = await cdp.send('CSS.getPlatformFontsForNode', { nodeId });
  return fonts.map((font) => font.familyName).sort();
}

test("each script is drawn in its own face, and the owner's Arial, Georgia or Tahoma still draws the Latin letters", async (t) => {
  const app = await openShop(t);
  await importModule(app.page, '/frontend/print/print-style.js', 'printStyle');
  // [what the text is set in, the font list, the face of its Latin letters]
  const lists = await app.page.evaluate(() => [
    ['print font Arial', window.printStyle.printFontFamily('Arial'), 'Liberation Sans'],
    ['print font Georgia', window.printStyle.printFontFamily('Georgia'), 'Liberation Serif'],
    ['print font Tahoma', window.printStyle.printFontFamily('Tahoma'), 'Liberation Sans'],
    ['a built-in sheet', 'var(--sheet-font)', 'Liberation Sans'],
    ['the window', 'var(--ui-font)', 'Liberation Sans'],
  ]);
  await app.page.evaluate(
    ([sets, scripts]) => {
      const view = document.getElementById('view');
      view.replaceChildren();
      sets.forEach(([, family], set) =>
        scripts.forEach((name, index) => {
          const line = document.createElement('p');
          line.id = `text-${set}-${index}`;
          line.style.fontFamily = family;
          line.textContent = `Ravi ${name}`;
          view.append(line);
        }),
      );
    },
    [lists, indianScripts.map(({ name }) => name)],
  );
  const cdp = await app.page.context().newCDPSession(app.page);
  await cdp.send('DOM.enable');
  await cdp.send('CSS.enable');
  for (const [set, [label, , latin]] of lists.entries()) {
    for (const [index, { script }] of indianScripts.entries()) {
      const faces = await facesOf(cdp, `#text-${set}-${index}`);
      assert.deepEqual(
        faces,
        [latin, `Noto Sans ${script === 'Odia' ? 'Oriya' : script}`].sort(),
        `${label}, ${script}`,
      );
    }
  }
});

// A sheet of one text box per name, one line of Latin type high, and beside it three of the names in a box of
// two lines: a Latin name fits as it is, a name whose letters reach further from the line is made smaller until
// they are inside its box. The boxes lie on whole pixels, so only a cut letter tells a box that clips its text
// from one that lets it spill over.
const px = (pixels) => (pixels * 25.4) / 96;
const fitDocument = (names) =>
  JSON.stringify({
    width: px(600),
    height: px(24 + 48 * names.length),
    orientation: 'portrait',
    elements: names.flatMap((name, index) => {
      const y = px(24 + 48 * index);
      return [
        { type: 'text', content: name, x: px(24), y, w: px(240), h: px(19.2), fontSize: 16 },
        { type: 'text', content: `${name}, ${name}, ${name}`, x: px(288), y, w: px(216), h: px(38.4), fontSize: 16 },
      ];
    }),
  });

// How many pixels of two pictures differ by more than a quarter: the edge of a letter drawn a little
// differently is not a difference, a part of it cut off is.
async function differingPixels(one, other) {
  const compared = await run('compare', ['-metric', 'AE', '-fuzz', '25%', one, other, 'null:']).catch((error) => error);
  return Number(compared.stderr.trim());
}

test('a name in any of the scripts fits its box as a Latin name does: made smaller where it must, no letter cut', async (t) => {
  const app = await openShop(t, { viewport: { width: 1000, height: 800 } });
  const names = ['Anita Rao', ...indianScripts.map(({ name }) => name)];
  await importModule(app.page, '/frontend/print/index.js', 'engine');
  const boxes = await app.page.evaluate(async (text) => {
    const { setMarkup } = await import('/frontend/ui/markup.js');
    const view = document.getElementById('view');
    setMarkup(view, window.engine.renderLayout(text, {}, []));
    window.engine.fitText(view);
    return [...view.querySelectorAll('.custom-print-text')].map((box) => ({
      type: parseFloat(getComputedStyle(box).fontSize),
      fits: box.scrollWidth <= box.clientWidth && box.scrollHeight <= box.clientHeight,
    }));
  }, fitDocument(names));
  boxes.forEach(({ type, fits }, index) => {
    const label = `${names[Math.floor(index / 2)]}, box ${(index % 2) + 1}`;
    assert.ok(fits && type >= 6, `${label}: ${type} px, fits ${fits}`);
  });
  assert.equal(boxes[0].type, 16, 'a Latin name that fits keeps its type');
  // Devanagari's marks below the line and the stacked consonants of Telugu and Kannada need a taller line.
  for (const script of ['Devanagari', 'Telugu', 'Kannada']) {
    const index = 2 * (1 + indianScripts.findIndex((entry) => entry.script === script));
    assert.ok(boxes[index].type < 16, `${script} is made smaller: ${boxes[index].type} px`);
  }

  // Nothing is cut: the sheet looks the same when its boxes let their text spill over.
  await mkdir(paths.artifacts, { recursive: true });
  const [clipped, spilled] = ['scripts-fitted', 'scripts-fitted-spilled'].map((name) =>
    path.join(paths.artifacts, `${name}.png`),
  );
  const sheet = await app.page.$('.custom-print-sheet');
  await sheet.screenshot({ path: clipped });
  await app.page.addStyleTag({ content: '.custom-print-text { overflow: visible !important }' });
  await settle(app.page);
  await sheet.screenshot({ path: spilled });
  assert.equal(await differingPixels(clipped, spilled), 0, 'pixels of letters a box cuts');
});

// The job of the issue: the customer's name in Hindi, the address in Tamil, the fault in Malayalam and the
// condition in Bengali; its invoice and estimate bill a Malayalam and a Bengali line.
const intake = {
  customerName: hindiName,
  phone: '9876500001',
  address: '12, காந்தி சாலை, மதுரை 625001',
  deviceType: 'Mobile',
  brand: 'Samsung',
  model: 'Galaxy M31',
  issueDescription: 'സ്ക്രീൻ പൊട്ടി, ചാർജ് ആകുന്നില്ല',
  conditionNotes: 'পিছনের কভারে দাগ',
  estimatedCostMinor: 472000,
  priority: 'normal',
};

const saleRows = [
  { item: 'ഡിസ്പ്ലേ മാറ്റൽ', serial: '', hsn: '85177090', qty: 1, rateMinor: 300000, gstMinor: 54000, totalMinor: 354000 },
  { item: 'ব্যাটারি', serial: '', hsn: '85076000', qty: 1, rateMinor: 100000, gstMinor: 18000, totalMinor: 118000 },
];

async function ok(app, cmd, args) {
  const reply = await app.call(cmd, args);
  if (reply.error) throw new Error(`${cmd}: ${reply.error}`);
  return reply.ok;
}

// What a PDF of a sheet must show of its scripts: every font embedded, an embedded font that covers each
// script the sheet holds, no missing-glyph box where a word is drawn, and the customer's name read back in
// its order by poppler and by pdf.js. (Neither reader gives back every letter of a conjunct drawn as one
// glyph, in Malayalam or Bengali, nor a vowel sign drawn before its consonant in its place: the name has
// neither.)
async function assertScriptsPrinted(pdf, sheetText, label) {
  await mkdir(paths.artifacts, { recursive: true });
  await copyFile(pdf, path.join(paths.artifacts, `scripts-${label}.pdf`));
  const fonts = await pdfFonts(pdf);
  const names = fonts.map((font) => font.name).join(', ');
  assert.ok(fonts.length > 0 && fonts.every((font) => font.embedded), `${label}: fonts not embedded: ${names}`);
  for (const { script, lang } of scriptsIn(sheetText))
    assert.ok(
      fonts.some((font) => font.languages.has(lang)),
      `${label}: no embedded font covers ${script} (${names})`,
    );
  assert.deepEqual(await missingGlyphBoxes(pdf), [], `${label}: missing-glyph boxes`);
  const poppler = await popplerText(pdf);
  const pdfjs = await pdfjsText(pdf);
  assert.ok(lettersOf(poppler).includes(lettersOf(hindiName)), `${label}: pdftotext reads\n${poppler}`);
  assert.ok(lettersOf(pdfjs).includes(lettersOf(hindiName)), `${label}: pdf.js reads\n${pdfjs}`);
}

// What Chromium prints of the page on show, on the paper its page rule names.
async function printedByChromium(app, name) {
  const file = path.join(app.dataHome, `${name}.pdf`);
  await app.page.pdf({ path: file, preferCSSPageSize: true });
  return file;
}

// The PDF the last share made through create_whatsapp_pdf, once its button is given back.
async function sharedPdf(app, button, shared) {
  await app.page.waitForFunction((css) => !document.querySelector(css).disabled, button, { timeout: 120_000 });
  const made = app.sent('create_whatsapp_pdf');
  assert.equal(made.length, shared + 1, 'one PDF for the share');
  assert.ok(made.at(-1).reply.ok, JSON.stringify(made.at(-1).reply));
  return made.at(-1).reply.ok;
}

const sheetText = (app, selector) =>
  app.page.$$eval(selector, (sheets) => sheets.map((sheet) => sheet.textContent).join('\n'));

async function jobCardSheets(app, job, check) {
  await app.page.evaluate(() => window.billing.navigate('dashboard'));
  await app.page.click(`.job-row:has-text("${job.jobNumber}")`);
  await app.page.waitForSelector('.job-detail-modal');
  await app.screenshot('scripts-job-dialog-800x600');
  await app.page.click('#print-job');
  await importModule(app.page, '/frontend/print/share-whatsapp.js', 'sharing');
  for (const paper of ['a5-landscape', 'a5-portrait', 'thermal-80', 'thermal-58']) {
    await app.page.selectOption('#job-card-paper', paper);
    await settle(app.page);
    const text = await sheetText(app, '.workspace-print-pages');
    await check(await printedByChromium(app, `job-card-${paper}`), text, `job card ${paper}, printed`);
    // The sheet on show, shared on its own paper as the WhatsApp update shares the A5 landscape card.
    const shared = app.sent('create_whatsapp_pdf').length;
    await app.page.evaluate(() => {
      const size = /size: ([^;]+);/.exec(document.querySelector('.dynamic-page-size').textContent)[1];
      const button = document.createElement('button');
      button.id = 'share-sheet';
      document.body.append(button);
      const sheet = document.querySelector('.workspace-print-pages > *');
      window.sharing.shareOnWhatsApp('Job-Card', sheet, size, '9876500001', 'Job card', button);
    });
    await check(await sharedPdf(app, '#share-sheet', shared), text, `job card ${paper}, shared`);
    await app.page.evaluate(() => document.getElementById('share-sheet').remove());
  }
  await app.page.click('#close-print');
}

async function deliveryReport(app, check) {
  await app.page.click('#print-delivery');
  await app.page.waitForSelector('.delivery-report');
  const text = await sheetText(app, '.delivery-report');
  await check(await printedByChromium(app, 'delivery-report'), text, 'delivery report, printed');
  const shared = app.sent('create_whatsapp_pdf').length;
  await app.page.evaluate(() => {
    const button = document.createElement('button');
    button.id = 'share-sheet';
    document.body.append(button);
    const sheet = document.querySelector('.delivery-report');
    window.sharing.shareOnWhatsApp('Delivery', sheet, 'A4 portrait', '9876500001', 'Delivered', button);
  });
  await check(await sharedPdf(app, '#share-sheet', shared), text, 'delivery report, shared');
  await app.page.evaluate(() => document.getElementById('share-sheet').remove());
  await app.page.click('#close-print');
}

// The invoice or estimate dialog on show, on each of its papers: printed as its Print button prints it, and
// shared by its WhatsApp button.
async function dialogSheets(app, kind, chooser, papers, whatsApp, check) {
  for (const paper of papers) {
    await app.page.selectOption(chooser, paper);
    await settle(app.page);
    const text = await sheetText(app, '.modal-body :is(.invoice-sheet, .custom-print-sheet)');
    await app.page.evaluate(() => (window.print = () => {}));
    await app.page.click('.invoice-modal #print');
    await check(await printedByChromium(app, `${kind}-${paper}`), text, `${kind} ${paper}, printed`);
    await app.page.evaluate(() => window.dispatchEvent(new Event('afterprint')));
    const shared = app.sent('create_whatsapp_pdf').length;
    await app.page.click(whatsApp);
    await check(await sharedPdf(app, whatsApp, shared), text, `${kind} ${paper}, shared`);
  }
  await app.page.click('.invoice-modal .icon-button');
}

test('a job in Hindi, Tamil, Malayalam and Bengali: every sheet printed and shared embeds its scripts and reads back the name', async (t) => {
  const app = await openBillingShop(t);
  const job = await ok(app, 'create_job', { request: intake });
  const invoice = await ok(app, 'create_invoice', {
    request: {
      jobId: job.id,
      documentType: 'tax_invoice',
      description: JSON.stringify(saleRows),
      subtotalMinor: 400000,
      discountMinor: 0,
      roundOffMinor: 0,
      taxRateBasisPoints: 1800,
      paymentStatus: 'unpaid',
    },
  });
  const estimate = await ok(app, 'create_estimate', {
    request: {
      customerName: hindiName,
      phone: intake.phone,
      itemsJson: JSON.stringify(saleRows.map((row) => ({ ...row, gstMinor: 0, rateMinor: row.totalMinor }))),
      totalMinor: 472000,
      gstEnabled: false,
    },
  });
  // Every sheet holds the name; each script the sheet holds reaches its PDF.
  const printedScripts = new Set();
  const check = async (pdf, text, label) => {
    assert.ok(text.includes(hindiName), `${label}: the sheet shows the name`);
    await assertScriptsPrinted(pdf, text, label.replace(/[^a-z0-9]+/gi, '-'));
    for (const { script } of scriptsIn(text)) printedScripts.add(script);
  };

  await jobCardSheets(app, job, check);
  await deliveryReport(app, check);
  await app.page.click('.job-detail-modal .icon-button');

  await openInvoice(app, invoice);
  await dialogSheets(
    app,
    'invoice',
    '#invoice-model-layout',
    ['a5-landscape', 'a4-portrait'],
    '#invoice-whatsapp',
    check,
  );
  await app.page.evaluate((record) => window.billing.openEstimateDialog(record), estimate);
  await app.page.waitForSelector('#estimate-preview :is(.invoice-sheet, .custom-print-sheet)');
  await dialogSheets(app, 'estimate', '#estimate-layout', ['a5', 'a4'], '#estimate-whatsapp', check);
  assert.deepEqual([...printedScripts].sort(), ['Bengali', 'Devanagari', 'Malayalam', 'Tamil']);
  assert.deepEqual(app.pageErrors, []);
});

test('a letter no installed font covers is found as a missing-glyph box, and pdf.js reads it as U+0000', async (t) => {
  const app = await openShop(t);
  // Hangul: no font of the machine has its letters.
  await app.page.evaluate((name) => {
    const overlay = document.createElement('div');
    overlay.className = 'print-preview-overlay';
    const pages = document.createElement('div');
    pages.className = 'workspace-print-pages';
    const line = document.createElement('p');
    line.style.cssText = 'font: 11px var(--sheet-font)';
    line.textContent = `${name} 가나다 Anita`;
    pages.append(line);
    overlay.append(pages);
    document.body.append(overlay);
  }, hindiName);
  const pdf = await printedByChromium(app, 'missing-glyph');
  assert.deepEqual(await missingGlyphBoxes(pdf), [{ page: 1, count: 3 }]);
  assert.ok((await pdfjsText(pdf)).includes('\u0000'));
});
