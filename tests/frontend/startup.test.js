import assert from 'node:assert/strict';
import { test } from 'node:test';

// The page as start-up sees it: the #app container and a shell whose replies each test sets.
const appRoot = { innerHTML: '' };
globalThis.document = { getElementById: (id) => (id === 'app' ? appRoot : null) };
let replies = {};
globalThis.__ORVO_SHELL__ = {
  invoke: async (cmd) => {
    const reply = replies[cmd];
    if (reply instanceof Error) throw reply.message;
    return reply;
  },
};
const { firstScreen, startUp } = await import('../../frontend/shell/startup.js');
const { settingsMap, state } = await import('../../frontend/shell/state.js');

test('the first screen follows registration and the exact login flag', () => {
  const cases = [
    [false, {}, 'registration'],
    [false, { login_password_enabled: 'true' }, 'registration'],
    [true, { login_password_enabled: 'true' }, 'login'],
    [true, { login_password_enabled: 'false' }, 'dashboard'],
    [true, { login_password_enabled: 'True' }, 'dashboard'],
    [true, { login_password_enabled: '1' }, 'dashboard'],
    [true, { login_password_enabled: ' true' }, 'dashboard'],
    [true, {}, 'dashboard'],
  ];
  for (const [registered, settings, screen] of cases)
    assert.equal(
      firstScreen(registered, settingsMap(Object.entries(settings).map(([key, value]) => ({ key, value })))),
      screen,
    );
});

test('settings become a map without inherited keys; a later pair of the same key wins', () => {
  const map = settingsMap([
    { key: 'business_name', value: 'A' },
    { key: '__proto__', value: 'plain' },
    { key: 'business_name', value: 'B' },
  ]);
  assert.equal(map.business_name, 'B');
  assert.equal(map.__proto__, 'plain');
  assert.equal(map.constructor, undefined);
  assert.equal(map.login_password_enabled, undefined);
});

test('a failed start-up request leaves only the error box, its text escaped', async () => {
  replies = { is_registered: true, get_settings: new Error('Database error: <b>disk</b> & "quotes"') };
  appRoot.innerHTML = '<p>old</p>';
  await startUp();
  assert.equal(
    appRoot.innerHTML,
    '<div class="error-box">Database error: &lt;b&gt;disk&lt;/b&gt; &amp; &quot;quotes&quot;</div>',
  );
});

test('start-up fills the page-wide settings map from the reply', async () => {
  replies = { is_registered: false, get_settings: [{ key: 'business_name', value: 'Sai Mobile' }] };
  await startUp();
  assert.equal(state.appSettings.business_name, 'Sai Mobile');
});
