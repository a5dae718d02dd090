import assert from 'node:assert/strict';
import { test } from 'node:test';
import { answered, holdReplies, openSettings, showSubPage, storedSettings } from './support.js';
import { noticeAfter } from '../shop.js';

const onePixelPng = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkaPj/HwAFBQIAX8jx0gAAAABJRU5ErkJggg==',
  'base64',
);

const sentSettings = (app, index = -1) => {
  const requests = app.sent('save_settings');
  return Object.fromEntries(requests.at(index).args.settings.map(({ key, value }) => [key, value]));
};

test('each sub-page keeps its own sections; a load that comes back after a newer one draws nothing', async (t) => {
  const app = await openSettings(t, 'settings', { settings: { business_upi_id: 'sai@upi' } });
  const sections = () =>
    app.page.evaluate(() => {
      const form = document.getElementById('settings-form');
      return {
        section: form.dataset.section,
        title: form.querySelector('.panel-heading h2').textContent,
        line: form.querySelector('.panel-heading p').textContent,
        parts: [
          ...form.querySelectorAll(
            '.settings-grid, .bank-grid, .login-security-settings, .settings-side, .print-design-settings, .business-logo-settings, .actions',
          ),
        ].map((element) => element.className.split(' ').at(-1)),
        header: document.querySelector('header h1').textContent,
      };
    });
  assert.deepEqual(await sections(), {
    section: 'settings',
    title: 'Business Profile',
    line: 'Business details and document numbering.',
    parts: ['settings-grid', 'business-logo-settings', 'login-security-settings', 'actions'],
    header: 'Settings',
  });

  // Print, then Bank at once: the Print load answers last and is dropped.
  const held = holdReplies(app, 'get_settings');
  await app.page.click('.settings-page-tab[data-page=settings-print]');
  await app.page.click('.settings-page-tab[data-page=settings-bank]');
  held.release(1);
  await app.page.waitForSelector('#settings-form[data-section=settings-bank]');
  held.release(0);
  await answered(app, 'get_settings', app.sent('get_settings').length);
  held.restore();
  await app.page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 50)));
  assert.deepEqual(await sections(), {
    section: 'settings-bank',
    title: 'Bank Details',
    line: 'Business details and document numbering.',
    parts: ['settings-grid', 'bank-grid', 'actions'],
    header: 'Settings',
  });
  assert.equal(await app.page.locator('#settings-form').count(), 1);

  await showSubPage(app, 'settings-print');
  assert.deepEqual((await sections()).parts, [
    'settings-side',
    'print-design-settings',
    'business-logo-settings',
    'actions',
  ]);
  await showSubPage(app, 'settings-backup');
  const backup = await sections();
  assert.deepEqual(
    [backup.title, backup.line, backup.parts],
    [
      'Data Backup & Restore',
      'Every save refreshes your data copies. Closing keeps the latest three backups.',
      ['settings-side'],
    ],
  );
  assert.deepEqual(app.pageErrors, []);
});

test('a failing load shows its error in the view', async (t) => {
  const app = await openSettings(t, 'settings');
  const call = app.call.bind(app);
  app.call = (cmd, args) => (cmd === 'get_settings' ? { error: 'Database error: disk I/O error' } : call(cmd, args));
  await app.page.click('.settings-page-tab[data-page=settings-print]');
  await app.page.waitForSelector('#view .error-box');
  assert.equal(await app.page.textContent('#view .error-box'), 'Database error: disk I/O error');
});

test('the login password: the decisions of a save, and a refused password saves nothing', async (t) => {
  const app = await openSettings(t, 'settings');
  const page = app.page;
  const save = () => page.click('#settings-form button[type=submit]');
  const type = async (password, confirmation = password) => {
    await page.fill('#new-login-password', password);
    await page.fill('#confirm-login-password', confirmation);
  };

  await page.check('#login-password-enabled');
  assert.deepEqual(await noticeAfter(app, save), ['error', 'Enter a password containing at least 6 characters.']);
  await type('secret1', 'secret2');
  assert.deepEqual(await noticeAfter(app, save), ['error', 'Password and confirmation do not match.']);
  // The browser's minimum length holds a short password back before any request.
  await type('12345');
  await save();
  assert.equal(await page.$eval('#new-login-password', (input) => input.validity.tooShort), true);
  assert.equal(app.sent('set_login_password').length, 0);
  assert.equal(app.sent('save_settings').length, 0, 'no decision above saved anything');

  await type('secret1');
  assert.deepEqual(await noticeAfter(app, save), ['success', 'Settings saved.']);
  assert.deepEqual(
    app.commands.map((entry) => entry.cmd).filter((cmd) => ['set_login_password', 'save_settings'].includes(cmd)),
    ['set_login_password', 'save_settings'],
  );
  assert.equal(sentSettings(app).login_password_enabled, 'true');
  assert.deepEqual(await page.$$eval('input[type=password]', (inputs) => inputs.map((input) => input.value)), ['', '']);
  assert.equal((await app.call('verify_login_password', { password: 'secret1' })).ok, true);

  // Already required: empty fields keep the stored password.
  assert.deepEqual(await noticeAfter(app, save), ['success', 'Settings saved.']);
  assert.equal(app.sent('set_login_password').length, 1);
  // Turned off: stored as "false".
  await page.uncheck('#login-password-enabled');
  await noticeAfter(app, save);
  assert.equal(sentSettings(app).login_password_enabled, 'false');
  assert.equal((await storedSettings(app)).login_password_enabled, 'false');
});

test('a save stores the named inputs that are enabled, trimmed, and shows the new business name', async (t) => {
  const app = await openSettings(t, 'settings', {
    settings: {
      gst_enabled: 'false',
      business_gstin: '32ABCDE1234F1Z5',
      payment_qr_on_invoice: 'false',
      payment_qr_on_job_card: 'true',
    },
  });
  const page = app.page;
  await page.fill('#settings-form [name=business_name]', '  New Name Repairs  ');
  await page.setInputFiles('#settings-logo-file', { name: 'logo.png', mimeType: 'image/png', buffer: onePixelPng });
  await page.waitForSelector('#settings-logo-preview img');
  assert.deepEqual(await noticeAfter(app, () => page.click('#settings-form button[type=submit]')), [
    'success',
    'Settings saved.',
  ]);
  const sent = sentSettings(app);
  assert.equal(sent.business_name, 'New Name Repairs');
  assert.equal(sent.business_logo, `data:image/png;base64,${onePixelPng.toString('base64')}`);
  assert.equal(sent.payment_qr_code, '');
  assert.equal('business_gstin' in sent, false, 'the GSTIN is disabled while GST is off');
  assert.equal('login_password_enabled' in sent, true);
  assert.equal('payment_qr_on_invoice' in sent, false, 'only the Bank sub-page writes where the QR code shows');
  const stored = await storedSettings(app);
  assert.deepEqual(
    [stored.business_gstin, stored.payment_qr_on_invoice, stored.payment_qr_on_job_card],
    ['32ABCDE1234F1Z5', 'false', 'true'],
  );
  assert.deepEqual(
    await page.evaluate(() => [
      document.querySelector('.brand strong').textContent,
      document.querySelector('.header-business strong').textContent,
      document.querySelector('.business-avatar').textContent,
    ]),
    ['New Name Repairs', 'New Name Repairs', 'NE'],
  );
  assert.equal(
    await page.locator('#settings-form [name=business_name]').inputValue(),
    '  New Name Repairs  ',
    'not redrawn',
  );

  // A failing save shows the back end's text and keeps what was typed.
  await page.fill('#settings-form [name=business_email]', 'x@y.in');
  // Set without focus, so the page's GSTIN input rule (the browser's pattern check) stays out of it.
  await page.evaluate(() =>
    Object.assign(document.querySelector('[name=business_gstin]'), { disabled: false, value: 'bad' }),
  );
  assert.deepEqual(await noticeAfter(app, () => page.click('#settings-form button[type=submit]')), [
    'error',
    'Invalid request: Business GSTIN must contain exactly 15 capital letters and numbers',
  ]);
  assert.equal(await page.locator('#settings-form [name=business_gstin]').inputValue(), 'bad');
});

test('a second save while one is running is ignored', async (t) => {
  const app = await openSettings(t, 'settings-print');
  const held = holdReplies(app, 'save_settings');
  await app.page.evaluate(() => {
    const form = document.getElementById('settings-form');
    form.requestSubmit();
    form.requestSubmit();
  });
  await app.page.waitForFunction(
    () => document.querySelector('#settings-form button[type=submit]').textContent === 'Saving…',
  );
  assert.equal(held.count(), 1);
  held.release(0);
  await app.page.waitForFunction(
    () => document.querySelector('#settings-form button[type=submit]').textContent === 'Save settings',
  );
  assert.equal(app.sent('save_settings').length, 1);
});
