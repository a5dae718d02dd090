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
const { askStartUp, firstScreen, startUp } = await import('../../../frontend/app/startup.js');
const { settingsMap, state } = await import('../../../frontend/app/state.js');
const { registerScreen } = await import('../../../frontend/app/registry.js');

// The first screens as stand-ins that note that they were shown; the dashboard is a page of the frame.
const shown = [];
const screens = { showRegistration: () => shown.push('registration'), showLogin: () => shown.push('login') };
registerScreen({ pages: [{ id: 'dashboard', title: 'Dashboard', show: () => shown.push('dashboard') }] });

async function startWith(answers) {
  replies = answers;
  shown.length = 0;
  appRoot.innerHTML = '';
  await startUp(screens, askStartUp());
  return { shown: [...shown], markup: appRoot.innerHTML };
}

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
  const outcome = await startWith({
    is_registered: true,
    get_settings: new Error('Database error: <b>disk</b> & "quotes"'),
  });
  assert.deepEqual(outcome, {
    shown: [],
    markup: '<div class="error-box">Database error: &lt;b&gt;disk&lt;/b&gt; &amp; &quot;quotes&quot;</div>',
  });
});

test('start-up fills the page-wide settings map and shows the one first screen', async () => {
  const settings = [
    { key: 'business_name', value: 'Sai Mobile' },
    { key: 'login_password_enabled', value: 'true' },
  ];
  const cases = [
    [false, 'registration'],
    [true, 'login'],
  ];
  for (const [registered, screen] of cases) {
    assert.deepEqual(await startWith({ is_registered: registered, get_settings: settings }), {
      shown: [screen],
      markup: '',
    });
    assert.equal(state.appSettings.business_name, 'Sai Mobile');
  }
  const dashboard = await startWith({ is_registered: true, get_settings: [] });
  assert.deepEqual(dashboard, { shown: ['dashboard'], markup: '' });
  assert.deepEqual(state.pageHistory, [], 'the dashboard is already the current page');
});

test('a first screen that fails to draw leaves the error box with its text', async () => {
  screens.showLogin = () => {
    throw new TypeError('the login form is missing');
  };
  const outcome = await startWith({
    is_registered: true,
    get_settings: [{ key: 'login_password_enabled', value: 'true' }],
  });
  assert.deepEqual(outcome, { shown: [], markup: '<div class="error-box">TypeError: the login form is missing</div>' });
});
