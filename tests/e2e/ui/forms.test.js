import assert from 'node:assert/strict';
import { test } from 'node:test';
import { importModule, openShop, settle, textOf } from '../shop.js';

// The forms the GST gating knows, and the registration form, which it must leave alone.
const gstForms = `
  <form id="customer-form">
    <label>Customer name*<input name="name"></label>
    <label>GSTIN<input name="gstin" value="32ABCDE1234F1Z5"></label>
    <label for="place">Place of supply / State</label><input id="place" name="placeOfSupply" value="Kerala">
  </form>
  <form id="registration-form"><label>GSTIN<input name="gstin"></label></form>
  <form id="invoice-form">
    <label>Document type<select name="documentType">
      <option value="tax_invoice">GST Tax Invoice</option><option value="invoice" selected>Non-GST Invoice</option>
      <option value="proforma">Proforma invoice</option><option value="estimate">Estimate / quotation</option></select></label>
    <label>GST rate<select name="taxRate"><option value="0">No GST</option><option value="1800">18%</option></select></label>
  </form>
  <form id="invoice-form-fixed" data-fixed-document><select name="documentType"><option value="proforma">P</option></select></form>`;

const gatingState = (page) =>
  page.evaluate(() => {
    const field = (form, name) => document.getElementById(form).elements.namedItem(name);
    const labelled = (element) => [...element.labels].map((label) => label.classList.contains('disabled-setting'));
    const type = field('invoice-form', 'documentType');
    return {
      gstin: [field('customer-form', 'gstin').disabled, labelled(field('customer-form', 'gstin'))],
      place: [field('customer-form', 'placeOfSupply').disabled, labelled(field('customer-form', 'placeOfSupply'))],
      sent: [...new FormData(document.getElementById('customer-form')).keys()],
      registration: field('registration-form', 'gstin').disabled,
      taxRate: [field('invoice-form', 'taxRate').disabled, labelled(field('invoice-form', 'taxRate'))],
      documentType: [
        type.value,
        type.disabled,
        type.tabIndex,
        type.getAttribute('aria-readonly'),
        type.style.pointerEvents,
      ],
    };
  });

test('GST mode gates the customer and billing-document fields, and only those', async (t) => {
  const app = await openShop(t, { settings: { gst_enabled: 'false', business_gstin: '32ABCDE1234F1Z5' } });
  await app.page.evaluate((markup) => (document.getElementById('view').innerHTML = markup), gstForms);
  await settle(app.page);
  assert.deepEqual(await gatingState(app.page), {
    gstin: [true, [true]],
    place: [true, [true]],
    sent: ['name'],
    registration: false,
    taxRate: [true, [true]],
    documentType: ['invoice', false, -1, 'true', 'none'],
  });
  assert.equal(await app.page.evaluate(() => document.querySelector('#invoice-form-fixed select').value), 'proforma');

  // The gating follows elements that come and go, not attribute changes (its own included).
  await app.page.evaluate(() => (document.querySelector('#customer-form [name=gstin]').disabled = false));
  await settle(app.page);
  assert.equal(await app.page.evaluate(() => document.querySelector('#customer-form [name=gstin]').disabled), false);
  await app.page.evaluate(() => document.getElementById('customer-form').append(document.createElement('span')));
  await settle(app.page);
  assert.equal(await app.page.evaluate(() => document.querySelector('#customer-form [name=gstin]').disabled), true);

  // With GST on (the page reads the settings afresh when it loads) the fields are open and the type is fixed
  // to a tax invoice.
  await app.call('save_settings', { settings: [{ key: 'gst_enabled', value: 'TRUE' }] });
  await app.load();
  await app.page.waitForSelector('.app-shell');
  await app.page.evaluate((markup) => (document.getElementById('view').innerHTML = markup), gstForms);
  await settle(app.page);
  assert.deepEqual(await gatingState(app.page), {
    gstin: [false, [false]],
    place: [false, [false]],
    sent: ['name', 'gstin', 'placeOfSupply'],
    registration: false,
    taxRate: [false, [false]],
    documentType: ['tax_invoice', false, -1, 'true', 'none'],
  });
});

test('GSTIN and HSN fields take only what their codes can hold', async (t) => {
  const app = await openShop(t);
  await app.page.evaluate(() => {
    document.getElementById('view').innerHTML =
      '<form id="codes"><input name="vendorGstin"><input name="GSTIN_2"><input name="hsnCode"><input name="notes"></form>';
  });
  await app.page.type('[name=vendorGstin]', '32ab-cde 1234f1z5xy');
  await app.page.type('[name=hsnCode]', '85 17-a9');
  await app.page.type('[name=notes]', 'ab-1 x');
  const fields = await app.page.evaluate(() =>
    [...document.getElementById('codes').elements].map((field) => [
      field.name,
      field.value,
      field.maxLength,
      field.pattern,
      field.title,
      field.inputMode,
    ]),
  );
  assert.deepEqual(fields, [
    [
      'vendorGstin',
      '32ABCDE1234F1Z5',
      15,
      '[0-9A-Z]{15}',
      'GSTIN must contain exactly 15 capital letters and numbers',
      '',
    ],
    ['GSTIN_2', '', -1, '', '', ''],
    ['hsnCode', '85179', -1, '[0-9]+', 'HSN code must contain numbers only', 'numeric'],
    ['notes', 'ab-1 x', -1, '', '', ''],
  ]);

  // Typing in the middle keeps the caret after what was typed.
  await app.page.fill('[name=GSTIN_2]', '');
  await app.page.type('[name=GSTIN_2]', '32abcz5');
  await app.page.evaluate(() => document.querySelector('[name=GSTIN_2]').setSelectionRange(4, 4));
  await app.page.keyboard.type('d-e');
  assert.deepEqual(
    await app.page.evaluate(() => {
      const field = document.querySelector('[name=GSTIN_2]');
      return [field.value, field.selectionStart];
    }),
    ['32ABDECZ5', 6],
  );

  // The patterns take part in form validation; an empty field passes.
  const validity = await app.page.evaluate(() => {
    const form = document.getElementById('codes');
    const results = [form.checkValidity()];
    form.elements.vendorGstin.value = '32ABC';
    results.push(form.checkValidity());
    form.elements.vendorGstin.value = '';
    form.elements.GSTIN_2.value = '';
    results.push(form.checkValidity());
    return results;
  });
  assert.deepEqual(validity, [false, false, true]);
});

// Three sale rows as the add-sale screen draws them.
const saleRows = `<div id="rows">${[1, 2, 3]
  .map(
    (n) =>
      `<div class="sale-row" id="row-${n}"><span class="trade-row-number">${n}</span>` +
      '<input data-sale="item"><input data-sale="qty" value="1"><input data-sale="price" value="0.00">' +
      '<input data-sale="gstRate" value="18"><button type="button" class="row-clear-button">×</button></div>',
  )
  .join('')}</div>`;

test('deleting a trade row asks only when the row holds entered details, then renumbers the rest', async (t) => {
  const app = await openShop(t);
  await importModule(app.page, '/frontend/ui/trade-rows.js', 'rows');
  await app.page.evaluate((markup) => {
    document.getElementById('view').innerHTML = markup;
    const container = document.getElementById('rows');
    window.recalculated = 0;
    for (const row of [...container.children]) {
      // As a screen attaches each row when it adds it, the row being the last one then.
      const rest = [...container.children].slice([...container.children].indexOf(row) + 1);
      rest.forEach((later) => later.remove());
      window.rows.attachRowDelete(row, container, () => (window.recalculated += 1));
      container.append(...rest);
    }
  }, saleRows);
  const rows = () =>
    app.page.evaluate(() =>
      [...document.getElementById('rows').children].map((row) => [
        row.id,
        row.querySelector('.trade-row-number').textContent,
        row.querySelector('.row-clear-button').getAttribute('aria-label'),
      ]),
    );
  assert.deepEqual(await rows(), [
    ['row-1', '1', 'Delete row 1'],
    ['row-2', '2', 'Delete row 2'],
    ['row-3', '3', 'Delete row 3'],
  ]);
  assert.equal(await app.page.locator('#row-1 .row-clear-button').getAttribute('title'), 'Delete row');

  await app.page.click('#row-2 .row-clear-button');
  assert.deepEqual(await rows(), [
    ['row-1', '1', 'Delete row 1'],
    ['row-3', '2', 'Delete row 2'],
  ]);
  assert.equal(await app.page.evaluate(() => window.recalculated), 1);

  await app.page.fill('#row-3 [data-sale=qty]', '2');
  await app.page.click('#row-3 .row-clear-button');
  await app.page.waitForSelector('#view .workspace-question');
  assert.equal(await textOf(app.page, '.workspace-question-message'), 'Delete this row and its entered details?');
  await app.page.click('[data-cancel]');
  await settle(app.page);
  assert.equal((await rows()).length, 2);
  assert.equal(await app.page.locator('#row-3 .row-clear-button').isEnabled(), true);

  await app.page.click('#row-3 .row-clear-button');
  await app.page.click('[data-continue]');
  await settle(app.page);
  assert.deepEqual(await rows(), [['row-1', '1', 'Delete row 1']]);
  assert.equal(await app.page.evaluate(() => window.recalculated), 2);
});

test('lockSubmit lets one save run at a time and gives the buttons back as they were', async (t) => {
  const app = await openShop(t);
  await importModule(app.page, '/frontend/ui/submit-lock.js', 'lock');
  const outcome = await app.page.evaluate(() => {
    document.getElementById('view').innerHTML =
      '<form id="sale"><button type="submit" id="save"><svg class="ui-icon"></svg>Save sale</button>' +
      '<button type="submit" id="other" disabled>Save draft</button><button type="button" id="plain">Add row</button></form>';
    const form = document.getElementById('sale');
    const state = () =>
      [...form.querySelectorAll('button')].map((b) => [
        b.id,
        b.disabled,
        b.textContent,
        b.querySelectorAll('svg').length,
      ]);
    const unlock = window.lock.lockSubmit(form);
    const locked = { second: window.lock.lockSubmit(form), mark: form.dataset.saving, buttons: state() };
    document.getElementById('other').textContent = 'Saved 2 of 3';
    unlock();
    const unlocked = { mark: form.dataset.saving ?? null, buttons: state() };
    const again = window.lock.lockSubmit(form);
    const relocked = typeof again;
    again();
    return { locked, unlocked, relocked };
  });
  assert.deepEqual(outcome.locked, {
    second: null,
    mark: 'true',
    buttons: [
      ['save', true, 'Saving…', 0],
      ['other', true, 'Saving…', 0],
      ['plain', false, 'Add row', 0],
    ],
  });
  assert.deepEqual(outcome.unlocked, {
    mark: null,
    buttons: [
      ['save', false, 'Save sale', 1],
      ['other', true, 'Saved 2 of 3', 0],
      ['plain', false, 'Add row', 0],
    ],
  });
  assert.equal(outcome.relocked, 'function');
});

test('copyToClipboard falls back to the copy command when the clipboard refuses, and fails only when both do', async (t) => {
  const app = await openShop(t);
  await importModule(app.page, '/frontend/ui/clipboard.js', 'clipboard');
  const attempt = (clipboard, command) =>
    app.page.evaluate(
      async ([clipboardAnswer, commandAnswer]) => {
        const calls = [];
        Object.defineProperty(navigator, 'clipboard', {
          configurable: true,
          value: {
            writeText: async (text) => {
              calls.push(['clipboard', text]);
              if (clipboardAnswer === 'refuse') throw new DOMException('Write permission denied.', 'NotAllowedError');
            },
          },
        });
        document.hasFocus = () => true;
        document.execCommand = (name) => {
          const area = document.querySelector('body > textarea');
          calls.push([name, area?.value, area?.readOnly, area === document.activeElement, area?.selectionEnd]);
          return commandAnswer;
        };
        const outcome = await window.clipboard.copyToClipboard('Job JOB-00012 is ready').then(
          () => 'copied',
          (error) => error.message,
        );
        return { outcome, calls, leftOver: document.querySelectorAll('body > textarea').length };
      },
      [clipboard, command],
    );

  assert.deepEqual(await attempt('accept', false), {
    outcome: 'copied',
    calls: [['clipboard', 'Job JOB-00012 is ready']],
    leftOver: 0,
  });
  assert.deepEqual(await attempt('refuse', true), {
    outcome: 'copied',
    calls: [
      ['clipboard', 'Job JOB-00012 is ready'],
      ['copy', 'Job JOB-00012 is ready', true, true, 22],
    ],
    leftOver: 0,
  });
  assert.deepEqual(await attempt('refuse', false), {
    outcome: 'Could not copy automatically. Please select and copy the text manually.',
    calls: [
      ['clipboard', 'Job JOB-00012 is ready'],
      ['copy', 'Job JOB-00012 is ready', true, true, 22],
    ],
    leftOver: 0,
  });
});
