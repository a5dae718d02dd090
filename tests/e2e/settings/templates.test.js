import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createInvoice, gstSettings } from '../billing/support.js';
import { openSettings, showSubPage, storedSettings } from './support.js';
import { noticeAfter } from '../shop.js';

// A layout file as a user would keep it: indented, with a field of its own that the engine ignores.
const layoutFile = (name, extra = {}) =>
  `{\n  "name": ${JSON.stringify(name)},\n  "paper": "a5", "orientation": "landscape", "width": 210, "height": 148,\n` +
  `  "elements": [\n    {"type": "text", "field": "customer.name", "x": 10, "y": 30, "w": 60, "h": 8, "content": "{{customer.name}}"},\n` +
  `    {"type": "text", "field": "business.logo", "x": 150, "y": 10, "w": 40, "h": 20},\n` +
  `    {"type": "table", "x": 10, "y": 50, "w": 190, "h": 60, "content": "No|Item|Qty|Total"}\n  ],\n  "designer": "kept as written"${Object.entries(
    extra,
  )
    .map(([key, value]) => `, ${JSON.stringify(key)}: ${JSON.stringify(value)}`)
    .join('')}\n}\n`;

async function importFile(app, name, text) {
  const [chooser] = await Promise.all([app.page.waitForEvent('filechooser'), app.page.click('#import-template')]);
  await chooser.setFiles({ name, mimeType: 'application/json', buffer: Buffer.from(text) });
}

const status = (app) => app.page.textContent('#template-status');

test('the Print sub-page: its style choices save with the form, a template imports, previews and restores', async (t) => {
  const app = await openSettings(t, 'settings-print', {
    settings: { payment_qr_on_invoice: 'false', payment_qr_on_job_card: 'true', print_accent: 'red' },
  });
  const page = app.page;
  assert.deepEqual(
    await page.$$eval('.print-design-grid select, .print-design-grid input', (inputs) =>
      inputs.map((input) => [input.name, input.value]),
    ),
    [
      ['default_invoice_layout', 'a5-landscape'],
      ['print_accent', '#4d79d5'],
      ['print_font', 'Arial'],
      ['print_header_align', 'left'],
      ['print_logo_size', 'medium'],
    ],
  );
  assert.deepEqual(
    await page.$$eval('#template-target option', (options) =>
      options.map((option) => [option.value, option.textContent]),
    ),
    [
      ['invoice_a5', 'Invoice — A5 Landscape'],
      ['invoice_a4', 'Invoice — A4 Portrait'],
      ['estimate_a5', 'Estimate — A5 Landscape'],
      ['estimate_a4', 'Estimate — A4 Portrait'],
      ['job_a5', 'Job Card — A5'],
      ['job_a4', 'Job Card — A4'],
    ],
  );
  assert.equal(await status(app), 'Using the standard built-in print form.');

  // An invalid file is refused and nothing is stored; the same file can be chosen again.
  for (const attempt of [1, 2]) {
    const shown = await noticeAfter(app, () =>
      importFile(app, 'broken.orvo-layout.json', '{"name": "No elements", "width": 210, "height": 148}'),
    );
    assert.deepEqual(shown, ['error', 'Error: Invalid Orvo layout file'], `attempt ${attempt}`);
  }
  assert.equal(app.sent('save_settings').length, 0);
  assert.equal(await page.inputValue('#template-file'), '');

  const text = layoutFile('Shop <Card>');
  await page.selectOption('#template-target', 'job_a5');
  assert.deepEqual(await noticeAfter(app, () => importFile(app, 'card.orvo-layout.json', text)), [
    'success',
    'Shop <Card> imported and activated.',
  ]);
  assert.deepEqual(app.sent('save_settings')[0].args.settings, [{ key: 'custom_print_job_a5', value: text }]);
  assert.equal((await storedSettings(app)).custom_print_job_a5, text, 'stored as the exact file text');
  assert.equal(await status(app), 'Active custom template: Shop <Card> (210 × 148 mm)');
  await page.selectOption('#template-target', 'invoice_a4');
  assert.equal(await status(app), 'Using the standard built-in print form.');
  assert.deepEqual(await noticeAfter(app, () => page.click('#preview-template')), [
    'error',
    'No custom template is active for this print form.',
  ]);
  assert.deepEqual(await noticeAfter(app, () => page.click('#restore-template')), [
    'success',
    'This print form is already using the default template.',
  ]);

  // The preview: a window over the page with the sample sheet.
  await page.selectOption('#template-target', 'job_a5');
  await page.click('#preview-template');
  await page.waitForSelector('#view > .template-preview-overlay.workspace-native-panel');
  assert.equal(await page.textContent('.template-preview-overlay h2'), 'Custom Template Preview');
  assert.match(
    await page.textContent('.template-preview-body'),
    /^\[customer\.name\]NoItemQtyTotal1Sample item1₹118\.00$/,
  );
  assert.equal(await page.getAttribute('.template-preview-body .custom-print-logo img', 'src'), '[business.logo]');
  await app.screenshot('settings-template-preview-800x600');
  await page.click('.template-preview-overlay .icon-button');
  assert.equal(await page.locator('.template-preview-overlay').count(), 0);
  assert.equal(await page.isVisible('#settings-form'), true);

  // Restore asks first; a cancelled question changes nothing.
  await page.click('#restore-template');
  await page.click('.workspace-question [data-cancel]');
  assert.equal((await storedSettings(app)).custom_print_job_a5, text);
  assert.deepEqual(
    await noticeAfter(app, async () => {
      await page.click('#restore-template');
      assert.equal(
        await page.textContent('.workspace-question-message'),
        'Restore the standard built-in print form for this selection?',
      );
      await page.click('.workspace-question [data-continue]');
    }),
    ['success', 'Standard print form restored.'],
  );
  assert.equal((await storedSettings(app)).custom_print_job_a5, '');
  assert.equal(await status(app), 'Using the standard built-in print form.');

  // The style choices save with the form; the QR placements stay as the Bank sub-page set them.
  await page.selectOption('[name=print_font]', 'Georgia');
  await page.selectOption('[name=print_header_align]', 'center');
  await page.selectOption('[name=default_invoice_layout]', 'thermal-80');
  assert.deepEqual(await noticeAfter(app, () => page.click('#settings-form button[type=submit]')), [
    'success',
    'Settings saved.',
  ]);
  const stored = await storedSettings(app);
  assert.deepEqual(
    [
      'print_font',
      'print_header_align',
      'default_invoice_layout',
      'print_accent',
      'payment_qr_on_invoice',
      'payment_qr_on_job_card',
    ].map((key) => stored[key]),
    ['Georgia', 'center', 'thermal-80', '#4d79d5', 'false', 'true'],
  );
  const saved = app
    .sent('save_settings')
    .at(-1)
    .args.settings.map(({ key }) => key);
  assert.equal(
    saved.some((key) => key.startsWith('custom_print_')),
    false,
    'the form saves no template',
  );
  await page.setViewportSize({ width: 1440, height: 900 });
  await app.screenshot('settings-print-1440x900');
  assert.deepEqual(app.pageErrors, []);
});

test('a failing template save shows its text and leaves the status as it was', async (t) => {
  const app = await openSettings(t, 'settings-print');
  const call = app.call.bind(app);
  app.call = (cmd, args) =>
    cmd === 'save_settings' ? { error: 'Database error: database is locked' } : call(cmd, args);
  assert.deepEqual(await noticeAfter(app, () => importFile(app, 'card.json', layoutFile('Card'))), [
    'error',
    'Database error: database is locked',
  ]);
  assert.equal(await status(app), 'Using the standard built-in print form.');
});

test('the default invoice form shown on the Print sub-page is the sheet invoices open on, its note naming it', async (t) => {
  const app = await openSettings(t, 'settings-print', { settings: gstSettings });
  const page = app.page;
  const invoice = await createInvoice(app);
  const formShown = async () => [
    await page.inputValue('[name=default_invoice_layout]'),
    (await page.isVisible('#invoice-form-note')) ? await page.textContent('#invoice-form-note') : '',
  ];
  const printSubPage = async () => {
    await page.click('.nav-item[data-page=settings]');
    await showSubPage(app, 'settings-print');
  };
  const dialogPaper = async () => {
    await page.click('.nav-item[data-page=add-sale]');
    await page.click('.workspace-tab[data-page=billing]');
    await page.click(`.invoice-row:has-text("${invoice.invoiceNumber}")`);
    await page.waitForSelector('#invoice-model-layout');
    const chosen = await page.$eval('#invoice-model-layout', (select) => select.selectedOptions[0].textContent);
    await page.click(".invoice-modal [aria-label='Close']");
    return chosen;
  };
  const states = [
    [undefined, 'a5-landscape', '', 'A5 Landscape'],
    ['a4', 'a4', '', 'A4 Portrait'],
    ['a5-portrait', 'a5-portrait', 'Invoices have no A5 Portrait sheet, so they open on A5 Landscape.', 'A5 Landscape'],
    ['thermal-80', 'thermal-80', 'Invoices have no 80 mm Thermal sheet, so they open on A5 Landscape.', 'A5 Landscape'],
  ];
  for (const [stored, shown, note, opensOn] of states) {
    if (stored) await app.call('save_settings', { settings: [{ key: 'default_invoice_layout', value: stored }] });
    await printSubPage();
    assert.deepEqual(await formShown(), [shown, note], `${stored}: the sub-page`);
    assert.equal(await dialogPaper(), opensOn, `${stored}: the invoice dialog`);
  }

  // Saved untouched, the sub-page keeps invoices where they open.
  await app.call('save_settings', { settings: [{ key: 'default_invoice_layout', value: '' }] });
  await printSubPage();
  await noticeAfter(app, () => page.click('#settings-form button[type=submit]'));
  assert.equal((await storedSettings(app)).default_invoice_layout, 'a5-landscape');
  assert.equal(await dialogPaper(), 'A5 Landscape');
  await printSubPage();

  // The note follows the choice before it is saved.
  await page.selectOption('[name=default_invoice_layout]', 'thermal-58');
  assert.deepEqual(await formShown(), [
    'thermal-58',
    'Invoices have no 58 mm Thermal sheet, so they open on A5 Landscape.',
  ]);
  await app.screenshot('settings-print-invoice-form-800x600');
  await page.selectOption('[name=default_invoice_layout]', 'a4');
  assert.deepEqual(await formShown(), ['a4', '']);
  assert.deepEqual(app.pageErrors, []);
});
