import assert from 'node:assert/strict';
import { test } from 'node:test';
import { defaultServiceTerms } from '../../../frontend/screens/settings/profile/profile-fields.js';
import { openSettings, storedSettings } from './support.js';
import { noticeAfter } from '../shop.js';

const png = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkaPj/HwAFBQIAX8jx0gAAAABJRU5ErkJggg==',
  'base64',
);
const pngUrl = `data:image/png;base64,${png.toString('base64')}`;

const save = (app) => noticeAfter(app, () => app.page.click('#settings-form button[type=submit]'));
const named = (app, key) => app.page.locator(`#settings-form [name="${key}"]`);

test('the fields show the stored values with their defaults, and a save stores them trimmed', async (t) => {
  const app = await openSettings(t, 'settings', {
    settings: {
      business_address: 'MG Road\nKochi',
      default_sales_gst_rate: '15',
      gst_enabled: 'true',
      business_tagline: '  Phones & <b>tablets</b>  ',
      job_next_number: '',
    },
  });
  const page = app.page;
  const shown = await page.evaluate(() =>
    [...document.querySelectorAll('#settings-form .settings-grid > label')].map((label) => [
      label.firstChild.textContent,
      label.querySelector('[name]')?.name,
    ]),
  );
  assert.deepEqual(
    shown.map(([, key]) => key),
    [
      'business_name',
      'owner_name',
      'business_tagline',
      'business_phone',
      'business_email',
      'business_address',
      'business_gstin',
      'business_state',
      'default_sales_gst_rate',
      'gst_enabled',
      'currency',
      'job_prefix',
      'job_next_number',
      'invoice_prefix',
      'invoice_next_number',
      'estimate_prefix',
      'estimate_next_number',
      'service_disclaimer',
      'invoice_terms',
      'delivery_report_terms',
      'estimate_terms',
    ],
  );
  assert.equal(shown[16][0], 'Estimate starting / next number');
  assert.equal(await named(app, 'business_tagline').inputValue(), '  Phones & <b>tablets</b>  ');
  assert.equal(await named(app, 'business_address').inputValue(), 'MG Road, Kochi', 'one line, its lines parted');
  assert.equal(await named(app, 'default_sales_gst_rate').inputValue(), '0', 'not an option: the first one');
  assert.equal(await named(app, 'service_disclaimer').inputValue(), defaultServiceTerms);
  assert.equal(await page.locator('.disclaimer-setting').count(), 4);
  assert.equal(await named(app, 'owner_name').getAttribute('maxlength'), '100');
  assert.equal(await page.locator('#login-password-fields').isHidden(), true, 'shown only while ticked');
  await page.check('#login-password-enabled');
  assert.equal(await page.locator('#login-password-fields').isVisible(), true);
  await page.uncheck('#login-password-enabled');

  await named(app, 'estimate_terms').fill('  Valid for 7 days.  ');
  assert.deepEqual(await save(app), ['success', 'Settings saved.']);
  const stored = await storedSettings(app);
  assert.deepEqual(
    [
      stored.business_tagline,
      stored.business_address,
      stored.default_sales_gst_rate,
      stored.service_disclaimer,
      stored.estimate_terms,
      stored.job_next_number,
      stored.gst_enabled,
      stored.login_password_enabled,
    ],
    ['Phones & <b>tablets</b>', 'MG Road, Kochi', '0', defaultServiceTerms, 'Valid for 7 days.', '', 'true', 'false'],
  );
  assert.deepEqual(app.pageErrors, []);
});

test('the login password: refused when the texts differ, stored when they match, kept when turned off', async (t) => {
  const app = await openSettings(t, 'settings');
  const page = app.page;
  const type = async (password, confirmation = password) => {
    await page.fill('#new-login-password', password);
    await page.fill('#confirm-login-password', confirmation);
  };
  const verify = async (password) => (await app.call('verify_login_password', { password })).ok;

  await named(app, 'business_name').fill('Renamed Care');
  await page.check('#login-password-enabled');
  await type('secret1', 'secret2');
  assert.deepEqual(await save(app), ['error', 'Password and confirmation do not match.']);
  const untouched = await storedSettings(app);
  assert.equal(untouched.business_name, 'Sai Mobile Care', 'nothing stored');
  assert.notEqual(untouched.login_password_enabled, 'true');
  assert.equal(await verify('secret1'), false, 'no password stored');

  await type('secret1');
  assert.deepEqual(await save(app), ['success', 'Settings saved.']);
  assert.equal((await storedSettings(app)).login_password_enabled, 'true');
  assert.equal(await verify('secret1'), true);
  await app.load();
  await page.waitForSelector('#login-form');

  await page.fill('#login-form [name=password]', 'secret1');
  await page.click('#login-form button[type=submit]');
  await page.waitForSelector('.app-shell');
  await page.click('.nav-item[data-page=settings]');
  await page.waitForSelector('#settings-form[data-section=settings]');
  assert.equal(await page.isChecked('#login-password-enabled'), true);
  await page.uncheck('#login-password-enabled');
  assert.deepEqual(await save(app), ['success', 'Settings saved.']);
  assert.equal((await storedSettings(app)).login_password_enabled, 'false');
  assert.equal(await verify('secret1'), true, 'the digest stays');

  // Off now, so on again needs a new password, though one is stored.
  await page.check('#login-password-enabled');
  assert.deepEqual(await save(app), ['error', 'Enter a password containing at least 6 characters.']);
  assert.equal((await storedSettings(app)).login_password_enabled, 'false');
  assert.deepEqual(app.pageErrors, []);
});

test('a password stored before a failing settings save stays stored, and the box still counts as off', async (t) => {
  const app = await openSettings(t, 'settings');
  const page = app.page;
  const call = app.call.bind(app);
  app.call = (cmd, args) =>
    cmd === 'save_settings' ? { error: 'Database error: database is locked' } : call(cmd, args);
  await page.check('#login-password-enabled');
  await page.fill('#new-login-password', 'secret1');
  await page.fill('#confirm-login-password', 'secret1');
  assert.deepEqual(await save(app), ['error', 'Database error: database is locked']);
  assert.equal((await app.call('verify_login_password', { password: 'secret1' })).ok, true);
  assert.notEqual((await storedSettings(app)).login_password_enabled, 'true');

  app.call = call;
  await page.fill('#new-login-password', '');
  await page.fill('#confirm-login-password', '');
  assert.deepEqual(await save(app), ['error', 'Enter a password containing at least 6 characters.']);
});

test('the billing type: Non GST leaves the GSTIN, state and rate as stored; an empty flag shows Non GST', async (t) => {
  const gstin = '32ABCDE1234F1Z5';
  const app = await openSettings(t, 'settings', {
    settings: { gst_enabled: '', business_gstin: gstin, business_state: 'Kerala', default_sales_gst_rate: '12' },
  });
  const page = app.page;
  const gated = () =>
    page.evaluate(() =>
      ['business_gstin', 'business_state', 'default_sales_gst_rate'].map((key) => {
        const input = document.querySelector(`#settings-form [name="${key}"]`);
        return [input.disabled, input.closest('label').classList.contains('disabled-setting')];
      }),
    );
  assert.equal(await page.inputValue('#settings-gst-enabled'), 'false');
  assert.deepEqual(await gated(), [
    [true, true],
    [true, true],
    [true, true],
  ]);
  assert.deepEqual(await save(app), ['success', 'Settings saved.']);
  let stored = await storedSettings(app);
  assert.deepEqual(
    [stored.gst_enabled, stored.business_gstin, stored.business_state, stored.default_sales_gst_rate],
    ['false', gstin, 'Kerala', '12'],
  );

  // GST with the GSTIN emptied stores both; back to Non GST, a typed state is not saved.
  await page.selectOption('#settings-gst-enabled', 'true');
  assert.deepEqual(await gated(), [
    [false, false],
    [false, false],
    [false, false],
  ]);
  await named(app, 'business_gstin').fill('');
  await named(app, 'default_sales_gst_rate').selectOption('28');
  assert.deepEqual(await save(app), ['success', 'Settings saved.']);
  stored = await storedSettings(app);
  assert.deepEqual([stored.gst_enabled, stored.business_gstin, stored.default_sales_gst_rate], ['true', '', '28']);
  await named(app, 'business_state').fill('Goa');
  await page.selectOption('#settings-gst-enabled', 'false');
  await save(app);
  assert.equal((await storedSettings(app)).business_state, 'Kerala');
});

test('the logo: refused files leave it, a chosen one shows in the dock at once, Remove empties it', async (t) => {
  const app = await openSettings(t, 'settings', { settings: { business_logo: pngUrl } });
  const page = app.page;
  const choose = (name, mimeType, buffer) =>
    noticeAfter(app, () => page.setInputFiles('#settings-logo-file', { name, mimeType, buffer }));
  const editor = () =>
    page.evaluate(() => ({
      preview:
        document.querySelector('#settings-logo-preview img')?.alt ??
        document.querySelector('#settings-logo-preview').textContent,
      caption: document.querySelector('.logo-file-button span').textContent,
      removable: !document.querySelector('#remove-business-logo').disabled,
      dock: document.querySelector('.brand .sidebar-business-logo')?.getAttribute('src') ?? null,
      dockFirst: document.querySelector('.brand').firstElementChild.tagName,
      input: document.querySelector('#settings-logo-file').value,
    }));
  assert.deepEqual(await editor(), {
    preview: 'Current business logo',
    caption: 'Replace Logo',
    removable: true,
    dock: pngUrl,
    dockFirst: 'IMG',
    input: '',
  });

  assert.deepEqual(await choose('logo.gif', 'image/gif', png), ['error', 'Please choose a PNG, JPG, or WebP image.']);
  const large = Buffer.alloc(1_048_577);
  png.copy(large);
  assert.deepEqual(await choose('big.png', 'image/png', large), ['error', 'Please choose a logo smaller than 1 MB.']);
  assert.equal((await editor()).dock, pngUrl, 'a refused file changes nothing');
  assert.equal((await editor()).input, '', 'the input is emptied');

  await page.click('#remove-business-logo');
  assert.deepEqual(await editor(), {
    preview: 'No logo saved',
    caption: 'Add Logo',
    removable: false,
    dock: null,
    dockFirst: 'STRONG',
    input: '',
  });
  assert.deepEqual(await save(app), ['success', 'Settings saved.']);
  assert.equal((await storedSettings(app)).business_logo, '');

  // A WebP file that comes without a type is known by its name.
  assert.deepEqual(await choose('logo.webp', '', png), ['success', 'Logo selected. Click Save settings to apply it.']);
  const webp = `data:image/webp;base64,${png.toString('base64')}`;
  assert.equal((await editor()).dock, webp);
  await page.setViewportSize({ width: 1440, height: 900 });
  await app.screenshot('settings-profile-1440x900');
  await page.setViewportSize({ width: 800, height: 600 });
  await app.screenshot('settings-profile-800x600');

  // Left without a save: the frame shows the stored logo, none.
  await page.click('.settings-page-tab[data-page=settings-bank]');
  await page.waitForSelector('#settings-form[data-section=settings-bank]');
  assert.equal(await page.locator('.brand .sidebar-business-logo').count(), 0);
  assert.deepEqual(app.pageErrors, []);
});

test('invoice terms edited where the older key is stored reach it too, so tax invoices print them', async (t) => {
  const app = await openSettings(t, 'settings', { settings: { gst_invoice_terms: 'Old GST terms' } });
  assert.equal(await named(app, 'invoice_terms').inputValue(), 'Old GST terms');
  await named(app, 'invoice_terms').fill('  Goods once sold are not taken back.  ');
  assert.deepEqual(await save(app), ['success', 'Settings saved.']);
  const stored = await storedSettings(app);
  assert.deepEqual(
    [stored.invoice_terms, stored.gst_invoice_terms],
    ['Goods once sold are not taken back.', 'Goods once sold are not taken back.'],
  );
});

test('without the older key a save does not add it', async (t) => {
  const app = await openSettings(t, 'settings');
  await named(app, 'invoice_terms').fill('Thank you.');
  await save(app);
  const stored = await storedSettings(app);
  assert.deepEqual([stored.invoice_terms, 'gst_invoice_terms' in stored], ['Thank you.', false]);
});
