import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { blockFolder, identifier, openApp } from '../harness.js';

const waitForStartUp = (app) => app.page.waitForFunction(() => document.querySelector('#app').childElementCount > 0);

test('start-up asks is_registered and get_settings together, and the first command creates the database', async (t) => {
  const app = await openApp(t);
  await waitForStartUp(app);
  const [first, second] = app.commands;
  assert.deepEqual([first.cmd, second.cmd].sort(), ['get_settings', 'is_registered']);
  assert.deepEqual([first.args, second.args], [{}, {}]);
  assert.deepEqual(
    [first.inFlight, second.inFlight],
    [0, 1],
    'the second request is sent before the first is answered',
  );
  assert.deepEqual((await app.call('get_settings')).ok, app.sent('get_settings')[0].reply.ok);
  assert.deepEqual(app.pageErrors, []);
});

test('start-up shows only the error box, with the error text as text, when the database cannot be opened', async (t) => {
  const app = await openApp(t, { prepare: (dataHome) => blockFolder(path.join(dataHome, identifier)) });
  const box = await app.page.waitForSelector('#app > .error-box');
  assert.match(app.sent('get_settings')[0].reply.error, /^Invalid request: Not a directory/);
  const firstFailure = app.commands.find((entry) => entry.reply?.error).reply.error;
  assert.equal(await box.textContent(), firstFailure);
  assert.equal(await app.page.evaluate(() => document.querySelector('#app').children.length), 1);
  assert.equal(await box.evaluate((element) => element.children.length), 0);
  await app.screenshot('start-up-error');
});

test('the page skeleton', async (t) => {
  const app = await openApp(t);
  const skeleton = await app.page.evaluate(() => ({
    lang: document.documentElement.lang,
    charset: document.characterSet,
    viewport: document.querySelector('meta[name=viewport]').content,
    title: document.title,
    script: [...document.scripts].map((script) => [script.type, script.crossOrigin, new URL(script.src).pathname]),
    style: [...document.querySelectorAll('link[rel=stylesheet]')].map((link) => [
      link.crossOrigin,
      new URL(link.href).pathname,
    ]),
    bodyChildren: [...document.body.children]
      .filter((element) => element.tagName !== 'ASIDE')
      .map((element) => element.id),
  }));
  assert.equal(skeleton.lang, 'en-IN', 'Indian English, so that dates and numbers read as the shop reads them');
  assert.equal(skeleton.charset, 'UTF-8');
  assert.equal(skeleton.viewport, 'width=device-width, initial-scale=1.0');
  assert.equal(skeleton.title, 'Orvo Calvero Oxa');
  assert.equal(skeleton.script.length, 1);
  assert.deepEqual(skeleton.script[0].slice(0, 2), ['module', 'anonymous']);
  assert.match(skeleton.script[0][2], /^\/assets\/index-[A-Z0-9]{8}\.js$/);
  assert.equal(skeleton.style.length, 1);
  assert.match(skeleton.style[0][1], /^\/assets\/index-[A-Z0-9]{8}\.css$/);
  assert.deepEqual(skeleton.bodyChildren, ['app']);
});

test('a command resolves with its reply and rejects with the bare error text', async (t) => {
  const app = await openApp(t);
  const outcome = await app.page.evaluate(async () => {
    const { api } = await import('/frontend/bridge/api.js');
    const { invoke } = await import('/frontend/bridge/bridge.js');
    const settle = (promise) =>
      promise.then(
        (value) => ({ value }),
        (error) => ({ error, type: typeof error }),
      );
    return {
      saved: await settle(api.saveSettings([{ key: 'business_name', value: 'Sai <Mobile> & Co' }])),
      settings: await settle(api.settings()),
      unknown: await settle(invoke('create_Job', { request: {} })),
      badArgs: await settle(invoke('save_settings', { settings: 'no list' })),
      refused: await settle(api.saveSettings([{ key: 'business_gstin', value: 'not a gstin' }])),
    };
  });
  assert.deepEqual(outcome.saved, { value: null });
  assert.ok(
    outcome.settings.value.some((setting) => setting.key === 'business_name' && setting.value === 'Sai <Mobile> & Co'),
  );
  assert.deepEqual(outcome.unknown, { error: 'Command create_Job not found', type: 'string' });
  assert.equal(outcome.badArgs.type, 'string');
  assert.match(
    outcome.badArgs.error,
    /^invalid args `settings` for command `save_settings`: invalid type: string "no list", expected a sequence$/,
  );
  assert.equal(outcome.refused.type, 'string');
  assert.match(outcome.refused.error, /^Invalid request: .*must contain exactly 15 capital letters and numbers$/);
  assert.deepEqual(app.sent('create_Job')[0].args, { request: {} });
});

test('the argument object is sent as JSON: undefined values are left out, null stays', async (t) => {
  const app = await openApp(t);
  await app.page.evaluate(async () => {
    const { api } = await import('/frontend/bridge/api.js');
    await api.setJobOutsource(7, true, undefined, 0).catch(() => {});
    await api.setJobOutsource(7, false, null, 150).catch(() => {});
    await api.serviceReport('2024-04-01', '2024-04-30').catch(() => {});
    await api.dashboard().catch(() => {});
  });
  assert.deepEqual(
    app.sent('set_job_outsource').map((entry) => entry.args),
    [
      { jobId: 7, outsourced: true, costMinor: 0 },
      { jobId: 7, outsourced: false, vendor: null, costMinor: 150 },
    ],
  );
  assert.deepEqual(app.sent('service_report')[0].args, { from: '2024-04-01', to: '2024-04-30', outsourcedOnly: false });
  assert.deepEqual(app.sent('dashboard_summary')[0].args, {});
});

test('registerOwner sends the owner account and the GST fields of the registration form', async (t) => {
  const app = await openApp(t);
  // A fresh installation opens on the registration screen; its form would be found before the fixtures.
  await app.page.waitForSelector('#registration-form');
  await app.page.evaluate(() => document.getElementById('app').replaceChildren());
  const send = (markup, request) =>
    app.page.evaluate(
      async ([html, record]) => {
        document.body.insertAdjacentHTML('beforeend', `<div id="fixture">${html}</div>`);
        const { api } = await import('/frontend/bridge/api.js');
        // The registration screen's GST fields, as that screen passes them beside its record.
        const { registrationGstFields } = await import('/frontend/screens/account/registration/registration-gst.js');
        await api.registerOwner(record, registrationGstFields()).catch(() => {});
        document.getElementById('fixture').remove();
      },
      [markup, request],
    );
  const caller = {
    businessName: 'Sai Mobile',
    username: 'someone',
    password: 'secret',
    gstin: 'FROMCALLER',
    businessState: 'Kerala',
  };

  await send(
    `<input type="checkbox" id="registration-gst-enabled" checked>
     <form id="registration-form"><input name="gstin" value="32ABCDE1234F1Z5"><input name="businessState" value="Tamil Nadu"></form>`,
    caller,
  );
  await send(
    `<input type="checkbox" id="registration-gst-enabled">
     <form id="registration-form"><input name="gstin" value="32ABCDE1234F1Z5" disabled><input name="businessState" value="Goa" disabled></form>`,
    caller,
  );
  await send(`<form id="registration-form"><input name="gstin" value=""></form>`, caller);

  assert.deepEqual(
    app.sent('register_owner').map((entry) => entry.args.request),
    [
      {
        businessName: 'Sai Mobile',
        username: 'owner',
        password: '',
        gstin: '32ABCDE1234F1Z5',
        businessState: 'Tamil Nadu',
        gstEnabled: true,
      },
      { businessName: 'Sai Mobile', username: 'owner', password: '', gstEnabled: false },
      { businessName: 'Sai Mobile', username: 'owner', password: '', gstEnabled: false },
    ],
  );
});

test('listeners get each event with its payload until they unsubscribe', async (t) => {
  const app = await openApp(t);
  await app.page.evaluate(async () => {
    const { listen } = await import('/frontend/bridge/bridge.js');
    window.received = [];
    window.stopSecond = await listen('zarn-data-safety-warning', (event) =>
      window.received.push(['second', event.payload]),
    );
    window.failedListen = await listen('bad name!', () => {}).then(
      () => null,
      (error) => error,
    );
  });
  await app.emitEvent('zarn-data-safety-warning', 'Backup to /media/usb failed');
  await app.page.evaluate(() => window.stopSecond());
  await app.emitEvent('zarn-data-safety-warning', 'Second <b>warning</b>');
  await app.emitEvent('another-event', 'not for these listeners');

  const received = await app.page.evaluate(() => window.received);
  assert.deepEqual(received, [['second', 'Backup to /media/usb failed']]);
  assert.match(await app.page.evaluate(() => window.failedListen), /^Event name must include only/);

  // The page's own warning bar keeps listening, shows the newest text as text, and can be dismissed.
  const bar = app.page.locator('#data-safety-warning[role=alert]');
  assert.equal(await bar.locator('span').textContent(), 'Second <b>warning</b>');
  assert.equal(await bar.locator('b').count(), 0);
  await app.screenshot('warning-bar');
  await bar.getByRole('button', { name: 'Dismiss' }).click();
  assert.equal(await bar.count(), 0);
});

test('a data-safety warning of the back end reaches the warning bar before the command replies', async (t) => {
  const app = await openApp(t);
  const blocked = path.join(app.dataHome, 'usb-stick');
  await blockFolder(blocked);
  const barTextAtReply = await app.page.evaluate(async (location) => {
    const { api } = await import('/frontend/bridge/api.js');
    await api.saveSettings([{ key: 'backup_paths', value: location }]);
    return document.querySelector('#data-safety-warning span')?.textContent ?? null;
  }, blocked);
  assert.ok(barTextAtReply?.includes(blocked), `the warning names the location: ${barTextAtReply}`);
  assert.equal(app.events.length, 1);
});

test('a right click opens no context menu anywhere in the page', async (t) => {
  const app = await openApp(t);
  await waitForStartUp(app);
  await app.page.evaluate(() => {
    window.contextMenuPrevented = [];
    window.addEventListener('contextmenu', (event) => window.contextMenuPrevented.push(event.defaultPrevented));
  });
  await app.page.mouse.click(400, 40, { button: 'right' });
  await app.page.mouse.click(400, 500, { button: 'right' });
  assert.deepEqual(await app.page.evaluate(() => window.contextMenuPrevented), [true, true]);
});
