// Text from outside (a restored database, an imported file) that holds markup stays text; and markup that a
// faulty screen let through still runs no script, because the page's policy allows only its own files.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { contentSecurityPolicy, origin } from '../harness.js';
import { openShop } from '../shop.js';

const payload = `<img src="x" onerror="window.ran = 'name'"><script>window.ran = 'script'</script>`;

test('markup in stored settings is shown as text and never runs', async (t) => {
  const app = await openShop(t, {
    settings: { business_name: payload, business_logo: `x" onerror="window.ran = 'logo'` },
  });
  const shown = await app.page.evaluate(() => ({
    brand: document.querySelector('.brand strong').textContent,
    header: document.querySelector('.header-business strong').textContent,
    // A logo that is no image data is no logo at all.
    logo: document.querySelector('.sidebar-business-logo'),
    injected: document.querySelectorAll('#app script, #app img:not(.sidebar-business-logo)').length,
  }));
  assert.deepEqual(shown, { brand: payload, header: payload, logo: null, injected: 0 });
  assert.equal(await app.page.evaluate(() => window.ran ?? null), null);
});

test('the page runs no inline script, event handler or evaluated text, whatever reaches its markup', async (t) => {
  const app = await openShop(t);
  const outcome = await app.page.evaluate(async () => {
    const refused = new Set();
    document.addEventListener('securitypolicyviolation', (event) =>
      refused.add(`${event.effectiveDirective} ${event.blockedURI}`),
    );
    document.getElementById('view').innerHTML = `<img id="injected" src="x" onerror="window.ran = 'handler'">`;
    const inline = document.createElement('script');
    inline.textContent = "window.ran = 'inline script'";
    document.body.append(inline);
    // A text run as code later, by the page itself (what the test runs here is exempt).
    // eslint-disable-next-line no-implied-eval
    setTimeout("window.ran = 'evaluated text'");
    // The browser reports each refusal as it makes it: once all three are reported, none has run.
    const expected = ['script-src-attr inline', 'script-src-elem inline', 'script-src eval'];
    await new Promise((resolve) => {
      const look = () => (expected.every((entry) => refused.has(entry)) ? resolve() : requestAnimationFrame(look));
      look();
    });
    return window.ran ?? null;
  });
  assert.equal(outcome, null);
});

test("every file of the page comes with the page's policy", async (t) => {
  const app = await openShop(t, { load: false });
  const responses = [];
  app.page.on('response', (response) => responses.push(response));
  await app.load();
  await app.page.waitForSelector('.app-shell');
  const policy = await contentSecurityPolicy();
  assert.match(policy, /script-src 'self';/);
  const served = responses.filter((response) => response.url().startsWith(origin));
  assert.deepEqual(served.map((response) => new URL(response.url()).pathname.replace(/-[A-Z0-9]{8}\./, '.')).sort(), [
    '/assets/index.css',
    '/assets/index.js',
    '/index.html',
  ]);
  for (const response of served) assert.equal(response.headers()['content-security-policy'], policy, response.url());
  assert.equal(
    await app.page.evaluate(() => document.querySelector('meta[http-equiv=Content-Security-Policy]').content),
    policy,
  );
});
