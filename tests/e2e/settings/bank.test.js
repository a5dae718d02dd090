import assert from 'node:assert/strict';
import { test } from 'node:test';
import { isVisible, noticeAfter } from '../shop.js';
import { openSettings, storedSettings } from './support.js';

const pngHeader = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkaPj/HwAFBQIAX8jx0gAAAABJRU5ErkJggg==',
  'base64',
);
const imageFile = (name, mimeType, size = pngHeader.length) => {
  const buffer = Buffer.alloc(size);
  pngHeader.copy(buffer);
  return { name, mimeType, buffer };
};
const dataUrl = (file) => `data:${file.mimeType || 'image/webp'};base64,${file.buffer.toString('base64')}`;

async function chooseQr(app, file) {
  const [chooser] = await Promise.all([app.page.waitForEvent('filechooser'), app.page.click('#add-payment-qr')]);
  await chooser.setFiles(file);
}

const save = (app) => noticeAfter(app, () => app.page.click('#settings-form button[type=submit]'));

test('the Bank sub-page: account fields, the UPI field on demand, and where the QR code shows', async (t) => {
  const app = await openSettings(t, 'settings-bank', { settings: { bank_name: 'State Bank <Kochi>' } });
  const page = app.page;
  assert.equal(await page.textContent('.bank-intro h3'), 'Payment QR Code');
  assert.equal(await page.textContent('#add-payment-qr'), 'Choose Payment QR Image');
  assert.equal(await page.getAttribute('#add-payment-qr', 'class'), 'button');
  assert.equal(await page.inputValue('[name=bank_name]'), 'State Bank <Kochi>');
  assert.deepEqual(
    await page.$$eval('.bank-grid > label', (labels) => labels.map((label) => label.firstChild.textContent)),
    ['Bank Name', 'A/C No', 'IFSC Code', 'Account Name', 'UPI ID'],
  );
  assert.equal(await isVisible(page, '.upi-field'), false);
  assert.equal(await isVisible(page, '.qr-field'), false);
  await page.click('#add-upi-id');
  assert.equal(await isVisible(page, '.upi-field'), true);
  assert.equal(await page.evaluate(() => document.activeElement.name), 'business_upi_id');
  await page.keyboard.type('  sai@okbank ');
  await page.fill('[name=bank_ifsc]', 'SBIN0001');

  await app.screenshot('settings-bank-800x600');
  assert.deepEqual(await save(app), ['success', 'Settings saved.']);
  const stored = await storedSettings(app);
  assert.deepEqual(
    [
      'business_upi_id',
      'bank_ifsc',
      'bank_name',
      'payment_qr_code',
      'payment_qr_on_invoice',
      'payment_qr_on_job_card',
    ].map((key) => stored[key]),
    ['sai@okbank', 'SBIN0001', 'State Bank <Kochi>', '', 'true', 'false'],
    'the placements are written with their defaults though the QR field was never opened',
  );
  assert.deepEqual(app.pageErrors, []);
});

test('the payment QR: up to 1 MiB of PNG, JPEG or WebP, a WebP without a type by its name, and removal', async (t) => {
  const stored = imageFile('old.png', 'image/png');
  const app = await openSettings(t, 'settings-bank', {
    settings: { payment_qr_code: dataUrl(stored), payment_qr_on_invoice: 'false', payment_qr_on_job_card: 'true' },
  });
  const page = app.page;
  assert.equal(await isVisible(page, '.qr-field'), true, 'a stored QR code shows its field');
  assert.equal(await page.getAttribute('#payment-qr-preview img', 'alt'), 'Payment QR code preview');
  assert.deepEqual(
    [await page.isChecked('#payment-qr-on-invoice'), await page.isChecked('#payment-qr-on-job-card')],
    [false, true],
  );

  const previewSource = () => page.getAttribute('#payment-qr-preview img', 'src');
  const tooLarge = imageFile('qr.png', 'image/png', 1048577);
  assert.deepEqual(await noticeAfter(app, () => chooseQr(app, tooLarge)), [
    'error',
    'Please choose a QR image smaller than 1 MB.',
  ]);
  assert.deepEqual(await noticeAfter(app, () => chooseQr(app, imageFile('qr.gif', 'image/gif'))), [
    'error',
    'Please choose a PNG, JPG, or WebP QR image.',
  ]);
  assert.equal(await previewSource(), dataUrl(stored), 'a refused file changes nothing');

  const largest = imageFile('qr.png', 'image/png', 1048576);
  await chooseQr(app, largest);
  await page.waitForFunction(
    (source) => document.querySelector('#payment-qr-preview img')?.src === source,
    dataUrl(largest),
  );

  // The platform may give a WebP file no type; Playwright would guess one from the name, so the file is
  // handed to the input from the page.
  const webp = imageFile('Shop QR.webp', '');
  await page.evaluate(
    ([name, bytes]) => {
      const input = document.getElementById('payment-qr-file');
      const files = new DataTransfer();
      files.items.add(new File([new Uint8Array(bytes)], name, { type: '' }));
      input.files = files.files;
      input.dispatchEvent(new Event('change'));
    },
    [webp.name, [...webp.buffer]],
  );
  await page.waitForFunction(() =>
    document.querySelector('#payment-qr-preview img')?.src.startsWith('data:image/webp'),
  );
  await page.check('#payment-qr-on-invoice');
  await page.uncheck('#payment-qr-on-job-card');
  assert.deepEqual(await save(app), ['success', 'Settings saved.']);
  let settings = await storedSettings(app);
  assert.equal(settings.payment_qr_code, dataUrl(webp));
  assert.deepEqual([settings.payment_qr_on_invoice, settings.payment_qr_on_job_card], ['true', 'false']);
  await page.setViewportSize({ width: 1440, height: 900 });
  await app.screenshot('settings-bank-qr-1440x900');

  await page.click('#remove-payment-qr');
  assert.equal(await isVisible(page, '.qr-field'), false);
  assert.equal(await page.textContent('#payment-qr-preview'), 'No QR code selected');
  assert.equal((await storedSettings(app)).payment_qr_code, dataUrl(webp), 'nothing is stored before the save');
  await save(app);
  settings = await storedSettings(app);
  assert.equal(settings.payment_qr_code, '');
});

test('a stored QR value that is no image shows as none and is kept unless replaced', async (t) => {
  const app = await openSettings(t, 'settings-bank', { settings: { payment_qr_code: 'javascript:alert(1)' } });
  assert.equal(await isVisible(app.page, '.qr-field'), false);
  assert.equal(await app.page.locator('#payment-qr-preview img').count(), 0);
});
