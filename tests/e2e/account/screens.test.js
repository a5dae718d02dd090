import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openApp } from '../harness.js';
import { owner } from '../shop.js';

const password = 'shop-secret-1';

async function ok(call, cmd, args) {
  const reply = await call(cmd, args);
  assert.ok('ok' in reply, `${cmd}: ${reply.error}`);
  return reply.ok;
}

// A registered installation, with a stored password and the login flag when given.
const registered =
  ({ storedPassword, loginFlag } = {}) =>
  async (call) => {
    await ok(call, 'register_owner', { request: owner });
    if (storedPassword) await ok(call, 'set_login_password', { password: storedPassword });
    if (loginFlag !== undefined)
      await ok(call, 'save_settings', { settings: [{ key: 'login_password_enabled', value: loginFlag }] });
  };

const storedSettings = async (app) =>
  Object.fromEntries((await app.call('get_settings')).ok.map(({ key, value }) => [key, value]));

// The `count`th request the page sent of this command, once its reply is back.
async function replied(app, cmd, count = 1) {
  for (
    const deadline = Date.now() + 10_000;
    Date.now() < deadline;
    await new Promise((resolve) => setTimeout(resolve, 20))
  ) {
    const entry = app.sent(cmd)[count - 1];
    if (entry?.reply) return entry;
  }
  assert.fail(`the page sent ${app.sent(cmd).length} ${cmd} requests, not ${count} answered ones`);
}

// Waits for the frame, or for a message or error box whose text differs from `earlier`.
function shownAfter(app, earlier = '') {
  return app.page
    .waitForFunction((previous) => {
      if (document.querySelector('#app .modern-shell')) return { frame: true };
      const text = document.querySelector('#app .error-box, #app .form-message')?.textContent ?? '';
      return text && text !== previous ? { frame: false, text } : null;
    }, earlier)
    .then((handle) => handle.jsonValue());
}

// The page has left the account screens for the application frame; a new message or error box instead is
// the failure, named by its text.
async function expectDashboard(app, earlier = '') {
  const shown = await shownAfter(app, earlier);
  assert.ok(shown.frame, `the page shows "${shown.text}" instead of the application frame`);
  assert.equal(await app.page.locator('.registration-page').count(), 0, 'the account screen is gone');
}

const png = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkaPj/HwAFBQIAX8jx0gAAAABJRU5ErkJggg==',
  'base64',
);
const pngDataUrl = `data:image/png;base64,${png.toString('base64')}`;
const logoFile = (name, size) => {
  const buffer = Buffer.alloc(size ?? png.length);
  png.copy(buffer);
  return { name, mimeType: 'image/png', buffer };
};

const field = (app, name) => app.page.locator(`#registration-form [name=${name}]`);

async function fillForm(app, values) {
  for (const [name, value] of Object.entries(values)) await field(app, name).fill(value);
}

const submitRegistration = (app) => app.page.getByRole('button', { name: 'Create Business Account' }).click();

test('a new installation shows the registration screen, whatever the login flag holds', async (t) => {
  const app = await openApp(t, {
    seed: (call) => ok(call, 'save_settings', { settings: [{ key: 'login_password_enabled', value: 'true' }] }),
  });
  const page = app.page;
  await page.waitForSelector('#app > main.registration-page > section.registration-card > form#registration-form');
  assert.equal(await page.locator('.login-card').count(), 0);

  const icon = page.locator('.registration-brand img.registration-app-icon');
  assert.equal(await icon.getAttribute('alt'), 'Orvo Calvero');
  await page.waitForFunction(() => document.querySelector('.registration-app-icon').complete);
  assert.ok(await icon.evaluate((image) => image.naturalWidth > 0), 'the embedded icon loads');
  assert.equal(await page.locator('.registration-brand .eyebrow').textContent(), 'BUSINESS REGISTRATION');
  assert.equal(await page.locator('.registration-brand h1').textContent(), 'Create Your Business Account');

  // The GST choice sits directly after the address; its fields stay disabled until it is ticked.
  assert.deepEqual(
    await page.evaluate(() => {
      const address = document.querySelector('textarea[name=address]').closest('label');
      return [address.nextElementSibling.className, address.nextElementSibling.nextElementSibling.id];
    }),
    ['gst-enable-choice', 'registration-gst-fields'],
  );
  assert.equal(await page.locator('#registration-gst-enabled').isChecked(), false);
  for (const name of ['gstin', 'businessState']) assert.equal(await field(app, name).isDisabled(), true);
  assert.deepEqual(
    await field(app, 'gstin').evaluate((input) => [input.maxLength, input.pattern, input.title]),
    [15, '[0-9A-Z]{15}', 'GSTIN must contain exactly 15 capital letters and numbers'],
    'the GSTIN rules hold before the field is ever focused',
  );

  // At 800 by 600 the card fits the window and only its middle scrolls.
  const layout = await page.evaluate(() => {
    const card = document.querySelector('.registration-card').getBoundingClientRect();
    const middle = document.querySelector('.registration-scroll');
    return {
      cardHeight: card.height,
      pageScrolls: document.scrollingElement.scrollHeight > innerHeight,
      middleScrolls: middle.scrollHeight > middle.clientHeight && getComputedStyle(middle).overflowY === 'auto',
    };
  });
  assert.ok(layout.cardHeight <= 600 - 36, `card height ${layout.cardHeight}`);
  assert.deepEqual([layout.pageScrolls, layout.middleScrolls], [false, true]);
  await app.screenshot('registration');

  // The screen's text, fields and buttons are set in the frame's fonts.
  const fonts = await page.evaluate(() => {
    const frameFont = getComputedStyle(document.documentElement).getPropertyValue('--ui-font').trim();
    const selectors = [
      '.registration-page',
      '.registration-page textarea',
      '.logo-upload-button',
      '.registration-submit',
    ];
    return [frameFont, selectors.map((selector) => getComputedStyle(document.querySelector(selector)).fontFamily)];
  });
  assert.match(fonts[0], /Liberation Sans/);
  assert.deepEqual(fonts[1], Array(4).fill(fonts[0]));

  // An empty form is held back by the browser; Escape does not leave the screen.
  await submitRegistration(app);
  await page.keyboard.press('Escape');
  assert.equal(await page.locator('#registration-form').count(), 1);
  assert.deepEqual(app.sent('register_owner'), []);
  assert.deepEqual(app.pageErrors, []);
});

test('registering without GST leaves the GSTIN and state out, even when typed before the box was cleared', async (t) => {
  const app = await openApp(t);
  await app.page.waitForSelector('#registration-form');
  await fillForm(app, {
    ownerName: '  Ravi Kumar ',
    firmName: 'Sai Mobile Care',
    phone: '98765 43210',
    address: '12 MG Road\nKochi',
  });
  await app.page.locator('#registration-gst-enabled').check();
  await fillForm(app, { gstin: '32ABCDE1234F1Z5', businessState: 'Kerala' });
  await app.page.locator('#registration-gst-enabled').uncheck();
  for (const name of ['gstin', 'businessState']) {
    assert.equal(await field(app, name).inputValue(), '');
    assert.equal(await field(app, name).isDisabled(), true);
  }
  await submitRegistration(app);

  const registration = await replied(app, 'register_owner');
  assert.deepEqual(registration.args.request, {
    ownerName: '  Ravi Kumar ',
    firmName: 'Sai Mobile Care',
    address: '12 MG Road\nKochi',
    phone: '98765 43210',
    username: 'owner',
    password: '',
    gstEnabled: false,
  });
  assert.deepEqual(registration.reply, { ok: null });
  const reload = await replied(app, 'get_settings', 2);
  assert.ok(
    app.commands.indexOf(reload) > app.commands.indexOf(registration),
    'the settings are read again after registering',
  );

  const settings = await storedSettings(app);
  assert.deepEqual(
    [
      settings.gst_enabled,
      settings.business_gstin,
      settings.business_state,
      settings.business_tagline,
      settings.business_email,
      settings.business_logo,
    ],
    ['false', '', '', '', '', ''],
  );
  await expectDashboard(app);
  assert.deepEqual(app.pageErrors, []);
});

test('registering with GST sends the GSTIN, the state and the newest logo that fits', async (t) => {
  const app = await openApp(t);
  const page = app.page;
  await page.waitForSelector('#registration-form');
  await fillForm(app, {
    ownerName: 'Ravi Kumar',
    firmName: 'Sai <b>Mobile</b> & Co',
    phone: '9876543210',
    address: '12 MG Road\nKochi',
  });

  // The print-header preview follows the typing, as text.
  const preview = () =>
    page.evaluate(() =>
      ['preview-firm', 'preview-tagline', 'preview-address', 'preview-phone'].map(
        (id) => document.getElementById(id).textContent,
      ),
    );
  assert.deepEqual(await preview(), ['Sai <b>Mobile</b> & Co', '', '12 MG Road\nKochi', '9876543210']);
  assert.equal(await page.locator('#logo-preview b').count(), 0);
  await field(app, 'phone').fill('');
  assert.equal((await preview())[3], 'Phone number');
  await field(app, 'phone').fill('9876543210');

  // Exactly 1 MB is taken; one byte more is refused and the earlier logo stays; a later choice replaces it.
  const logoInput = page.locator('#business-logo');
  const previewLogo = page.locator('#logo-preview img.preview-logo');
  await logoInput.setInputFiles(logoFile('full.png', 1_048_576));
  await previewLogo.waitFor();
  assert.equal(await page.locator('.preview-logo-placeholder').count(), 0);
  const fullSizeSource = await previewLogo.getAttribute('src');
  await logoInput.setInputFiles(logoFile('large.png', 1_048_577));
  await page.waitForSelector('#registration-message .form-message');
  assert.equal(await page.locator('#registration-message').textContent(), 'Please choose a logo smaller than 1 MB.');
  assert.equal(await previewLogo.getAttribute('src'), fullSizeSource);
  await logoInput.setInputFiles(logoFile('logo.png'));
  await page.waitForFunction((source) => document.querySelector('.preview-logo').src === source, pngDataUrl);
  assert.equal(await previewLogo.getAttribute('alt'), 'Business logo preview');
  assert.equal(await previewLogo.count(), 1);

  // With GST ticked an empty or short GSTIN is held back by the browser.
  await page.locator('#registration-gst-enabled').check();
  const gstin = field(app, 'gstin');
  for (const name of ['gstin', 'businessState']) {
    assert.equal(await field(app, name).isEnabled(), true);
    assert.equal(await field(app, name).evaluate((input) => input.required), true);
  }
  await field(app, 'businessState').fill('Kerala');
  await submitRegistration(app);
  assert.equal(await gstin.evaluate((input) => input.validity.valueMissing), true);
  await gstin.fill('32ABCDE1234F1Z');
  await submitRegistration(app);
  assert.equal(await gstin.evaluate((input) => input.validity.patternMismatch), true);
  await gstin.fill('32ABCDE1234F1Z5');
  // A change of the page after the GST fields were filled leaves them usable.
  await fillForm(app, { tagline: 'Mobiles, laptops & more', email: 'care@saimobile.in' });
  assert.equal(await gstin.isEnabled(), true);
  await app.screenshot('registration-gst');
  await page.locator('#logo-preview').scrollIntoViewIfNeeded();
  await app.screenshot('registration-logo');
  await submitRegistration(app);

  const registration = await replied(app, 'register_owner');
  assert.equal(app.sent('register_owner').length, 1, 'the held-back attempts sent nothing');
  assert.deepEqual(registration.args.request, {
    ownerName: 'Ravi Kumar',
    firmName: 'Sai <b>Mobile</b> & Co',
    tagline: 'Mobiles, laptops & more',
    address: '12 MG Road\nKochi',
    phone: '9876543210',
    email: 'care@saimobile.in',
    logoData: pngDataUrl,
    username: 'owner',
    password: '',
    gstEnabled: true,
    gstin: '32ABCDE1234F1Z5',
    businessState: 'Kerala',
  });
  await replied(app, 'get_settings', 2);
  const settings = await storedSettings(app);
  assert.deepEqual(
    [
      settings.gst_enabled,
      settings.business_gstin,
      settings.business_state,
      settings.business_logo,
      settings.business_name,
    ],
    ['true', '32ABCDE1234F1Z5', 'Kerala', pngDataUrl, 'Sai <b>Mobile</b> & Co'],
  );
  await expectDashboard(app, 'Please choose a logo smaller than 1 MB.');
  assert.deepEqual(app.pageErrors, []);
});

test("the back end's refusals show in the form, which keeps its values", async (t) => {
  const app = await openApp(t);
  const page = app.page;
  await page.waitForSelector('#registration-form');
  const message = page.locator('#registration-message');

  // Blanks pass the browser's required test; the back end names the first blank field.
  await fillForm(app, { ownerName: '   ', firmName: 'Sai Mobile Care', phone: '  ', address: '12 MG Road' });
  await submitRegistration(app);
  await page.waitForSelector('#registration-message .form-message');
  assert.equal(await message.textContent(), 'Invalid request: Owner name is required');
  assert.equal(await field(app, 'firmName').inputValue(), 'Sai Mobile Care');

  // Someone registered meanwhile (another page of the same installation).
  await ok(app.call.bind(app), 'register_owner', { request: owner });
  await fillForm(app, { ownerName: 'Ravi Kumar', phone: '9876543210' });
  await submitRegistration(app);
  await page.waitForFunction(() => document.querySelector('#registration-message').textContent.includes('already'));
  assert.equal(await message.textContent(), 'Invalid request: The owner account is already registered');
  assert.equal(await page.locator('#registration-form').count(), 1);
  assert.equal(app.sent('get_settings').length, 1, 'no settings reload after a refusal');
  assert.equal(await page.getByRole('button', { name: 'Create Business Account' }).isEnabled(), true);
  assert.deepEqual(app.pageErrors, []);
});

test('at 800x600 a refusal shown above the scrolled form is brought into view', async (t) => {
  const app = await openApp(t);
  const page = app.page;
  await page.waitForSelector('#registration-form');
  // Whether the message lies inside the visible part of the scrolling middle.
  const messageInView = () =>
    page.evaluate(() => {
      const area = document.querySelector('.registration-scroll').getBoundingClientRect();
      const message = document.querySelector('#registration-message .form-message').getBoundingClientRect();
      return message.top >= area.top && message.bottom <= area.bottom;
    });
  const scrollToEnd = () =>
    page.evaluate(() => {
      const scroll = document.querySelector('.registration-scroll');
      scroll.scrollTop = scroll.scrollHeight;
      return scroll.scrollTop > 0;
    });

  assert.equal(await scrollToEnd(), true, 'the form scrolls at this size');
  await page.setInputFiles('#business-logo', logoFile('big.png', 1_048_577));
  await page.waitForSelector('#registration-message .form-message');
  assert.equal(await messageInView(), true, 'the logo refusal');

  await fillForm(app, { ownerName: '   ', firmName: 'Sai Mobile Care', phone: '98765', address: 'MG Road' });
  assert.equal(await scrollToEnd(), true);
  await submitRegistration(app);
  await page.waitForFunction(() => document.querySelector('#registration-message').textContent.includes('Owner'));
  assert.equal(await messageInView(), true, 'the refused submit');
  await app.screenshot('registration-refused-800x600');
});

test('with the login flag "true" the login screen refuses a wrong password and opens the frame for the right one', async (t) => {
  const app = await openApp(t, { seed: registered({ storedPassword: password, loginFlag: 'true' }) });
  const page = app.page;
  await page.waitForSelector('#app > main.registration-page > section.registration-card.login-card > form#login-form');
  assert.equal(await page.locator('#registration-form').count(), 0);
  assert.equal(await page.locator('.brand-mark').textContent(), 'O');
  assert.equal(await page.locator('.registration-brand .eyebrow').textContent(), 'SECURE ACCESS');
  assert.equal(await page.locator('.registration-brand h1').textContent(), 'Open Orvo Calvero');
  const input = page.locator('#login-form input[name=password]');
  assert.equal(
    await input.evaluate((element) => element === document.activeElement),
    true,
    'the password field has the focus',
  );
  await app.screenshot('login');

  await page.keyboard.press('Escape');
  assert.equal(await page.locator('#login-form').count(), 1, 'Escape does not leave the login screen');

  await input.fill('shop-secret-2');
  await page.getByRole('button', { name: 'Open App' }).click();
  await page.waitForSelector('#login-message p.form-message');
  assert.equal(await page.locator('#login-message').textContent(), 'Incorrect password.');
  assert.deepEqual(
    await input.evaluate((element) => [
      element === document.activeElement,
      element.selectionStart,
      element.selectionEnd,
    ]),
    [true, 0, 'shop-secret-2'.length],
    'the wrong password is selected, ready to be typed over',
  );
  await app.screenshot('login-refused');

  await input.fill(password);
  await input.press('Enter');
  const accepted = await replied(app, 'verify_login_password', 2);
  assert.deepEqual(accepted.reply, { ok: true });
  assert.deepEqual(
    app.sent('verify_login_password').map((entry) => entry.args),
    [{ password: 'shop-secret-2' }, { password }],
  );
  await expectDashboard(app, 'Incorrect password.');
  assert.deepEqual(app.pageErrors, []);
});

test('with the login flag on but no password ever stored, every password is incorrect', async (t) => {
  const app = await openApp(t, { seed: registered({ loginFlag: 'true' }) });
  await app.page.waitForSelector('#login-form');
  await app.page.locator('#login-form input[name=password]').fill(owner.ownerName);
  await app.page.getByRole('button', { name: 'Open App' }).click();
  await app.page.waitForSelector('#login-message .form-message');
  assert.equal(await app.page.locator('#login-message').textContent(), 'Incorrect password.');
  assert.deepEqual(app.sent('verify_login_password')[0].reply, { ok: false });
});

test('a login flag other than exactly "true" opens the frame directly', async (t) => {
  const app = await openApp(t, { seed: registered({ storedPassword: password }), load: false });
  for (const flag of [undefined, 'false', 'TRUE', '1', ' true']) {
    if (flag !== undefined)
      await ok(app.call.bind(app), 'save_settings', { settings: [{ key: 'login_password_enabled', value: flag }] });
    await app.load();
    await expectDashboard(app);
    assert.equal(await app.page.locator('.login-card, #registration-form').count(), 0, `flag ${flag}`);
  }
  assert.deepEqual(app.sent('verify_login_password'), []);
  assert.deepEqual(app.pageErrors, []);
});

test('in a narrow window the card is the window and the submit button spans it', async (t) => {
  const app = await openApp(t, { viewport: { width: 480, height: 760 } });
  await app.page.waitForSelector('#registration-form');
  const layout = await app.page.evaluate(() => {
    const box = (selector) => document.querySelector(selector).getBoundingClientRect();
    const card = box('.registration-card');
    const footer = document.querySelector('.registration-actions');
    return {
      card: [card.left, card.top, card.width, card.height],
      radius: getComputedStyle(document.querySelector('.registration-card')).borderTopLeftRadius,
      hintShown: footer.querySelector('span').offsetParent !== null,
      buttonSpans: Math.round(box('.registration-submit').width) === footer.clientWidth - 32,
      logoColumns: getComputedStyle(document.querySelector('.logo-section')).gridTemplateColumns.split(' ').length,
    };
  });
  assert.deepEqual(layout, {
    card: [0, 0, 480, 760],
    radius: '0px',
    hintShown: false,
    buttonSpans: true,
    logoColumns: 1,
  });
  await app.screenshot('registration-narrow');
});
