// A screen the page's own modules know nothing of, declared as every screen is, is reached, gated,
// refreshed and closed by the frame through its declaration alone.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openShop, settle, textOf } from '../shop.js';

const screens = ['tests/e2e/app/fixture-screens.js'];

test('a declared screen gets its dock button, title and tabs, and Escape walks back from it', async (t) => {
  const app = await openShop(t, { screens });
  const where = () =>
    app.page.evaluate(() => ({
      title: document.querySelector('h1').textContent,
      dock: [...document.querySelectorAll('.nav-item.active')].map((button) => button.textContent),
      tabs: [...document.querySelectorAll('.workspace-tab')].map((tab) => [
        tab.textContent,
        tab.classList.contains('active'),
      ]),
    }));
  assert.deepEqual(await app.page.evaluate(() => window.fixture.log), ['installed'], 'its start-up hook ran once');
  assert.deepEqual(
    await app.page.locator('.nav-item').allTextContents(),
    [
      'Dashboard',
      'New job',
      'Add customer',
      'Sales',
      'Stock',
      'Purchases',
      'Reports',
      'Fixture',
      'Search jobs',
      'Settings',
    ],
    'the dock button sits where its order puts it',
  );

  await app.page.click('.nav-item[data-page=fixture]');
  assert.deepEqual(await where(), { title: 'Fixture page', dock: ['Fixture'], tabs: [] });

  await app.page.evaluate(() => window.fixture.navigate('fixture-second'));
  assert.deepEqual(await where(), {
    title: 'Fixtures',
    dock: [],
    tabs: [
      ['First', false],
      ['Second', true],
    ],
  });
  await app.page.click('.workspace-tab[data-page=fixture-first]');
  assert.equal(await textOf(app.page, '#fixture-first-view'), 'First');

  for (const title of ['Fixtures', 'Fixture page', 'Dashboard']) {
    await app.page.keyboard.press('Escape');
    assert.equal((await where()).title, title);
  }
  assert.deepEqual(app.pageErrors, []);
});

test("GST mode gates the fields a screen declared, in the page's forms as they come", async (t) => {
  const gating = async (settings) => {
    const app = await openShop(t, { screens, settings });
    await app.page.click('.nav-item[data-page=fixture]');
    await settle(app.page);
    return app.page.evaluate(() => {
      const form = document.getElementById('fixture-form');
      const type = form.elements.fixtureType;
      return {
        gstin: [form.elements.fixtureGstin.disabled, form.elements.fixtureGstin.closest('label').className],
        customer: form.elements.customerName.disabled,
        type: [type.value, type.tabIndex, type.getAttribute('aria-readonly')],
      };
    });
  };
  assert.deepEqual(await gating({ gst_enabled: 'false' }), {
    gstin: [true, 'disabled-setting'],
    customer: false,
    type: ['invoice', -1, 'true'],
  });
  assert.deepEqual(await gating({ gst_enabled: 'true' }), {
    gstin: [false, ''],
    customer: false,
    type: ['tax_invoice', -1, 'true'],
  });
});

test("a declared overlay becomes a panel, and Escape uses the screen's own rule before its close control", async (t) => {
  const app = await openShop(t, { screens });
  await app.page.click('.nav-item[data-page=fixture]');
  await app.page.evaluate(() => {
    const overlay = document.createElement('div');
    overlay.className = 'fixture-overlay';
    overlay.id = 'fixture-overlay';
    const steps = [
      '<p id="step-one">Step one</p><button type="button" class="fixture-done">Done</button>',
      '<p id="step-two">Step two</p><button type="button" class="fixture-back">Back</button>',
    ];
    const show = (step) => {
      overlay.innerHTML = steps[step];
      overlay.querySelector('.fixture-back')?.addEventListener('click', () => show(0));
      overlay.querySelector('.fixture-done')?.addEventListener('click', () => overlay.remove());
    };
    show(1);
    document.body.append(overlay);
  });
  await settle(app.page);
  assert.deepEqual(
    await app.page.evaluate(() => [
      document.getElementById('fixture-overlay').parentElement.id,
      document.getElementById('fixture-form').hasAttribute('data-workspace-covered'),
    ]),
    ['view', true],
  );

  await app.page.keyboard.press('Escape');
  assert.equal(await textOf(app.page, '#fixture-overlay p'), 'Step one', 'the screen went back a step');
  await app.page.keyboard.press('Escape');
  await settle(app.page);
  assert.equal(await app.page.locator('#fixture-overlay').count(), 0, 'its close control closed it');
  assert.equal(await app.page.locator('[data-workspace-covered]').count(), 0);
  assert.equal(await textOf(app.page, 'h1'), 'Fixture page', 'the page stays');
});

test("a refresh redraws a declared page with its kept fields, and runs the page's own after hook", async (t) => {
  const app = await openShop(t, { screens });
  await app.page.click('.nav-item[data-page=fixture]');
  await app.page.fill('#fixture-filter', 'ravi');
  await app.page.evaluate(() => window.fixture.refreshCurrentPage());
  assert.deepEqual(await app.page.evaluate(() => window.fixture.log), [
    'installed',
    'drawn',
    'drawn',
    'refreshed with ravi',
  ]);
  assert.equal(await app.page.inputValue('#fixture-filter'), 'ravi');
});

test('refreshCurrentPage awaits the page refresher, redraws the job pages with their filters, and reports failures', async (t) => {
  const app = await openShop(t, { screens });
  const outcome = await app.page.evaluate(async () => {
    const { html, log, refreshCurrentPage, renderShell, state, switchPage } = window.fixture;
    const results = {};
    const logged = (prefix) => log.filter((entry) => entry.startsWith(prefix));

    await switchPage('billing');
    renderShell(html`<p id="list">old</p>`);
    let refreshed = 0;
    state.pageRefresher = async () => {
      await new Promise((resolve) => setTimeout(resolve, 20));
      refreshed += 1;
    };
    await refreshCurrentPage();
    results.refresher = refreshed;

    state.pageRefresher = () => Promise.reject('Database error: disk I/O error');
    await refreshCurrentPage();
    results.failure = document.querySelector('#notice .notice.error')?.textContent;

    // Pages that keep the dashboard's and the search page's fields, as those pages declared them.
    await switchPage('fixture-dashboard');
    document.getElementById('dashboard-job-search').value = 'ravi';
    document.getElementById('dashboard-status-filter').value = 'ready';
    await refreshCurrentPage();
    results.dashboard = [
      document.getElementById('dashboard-job-search').value,
      document.getElementById('dashboard-status-filter').value,
      logged('dashboard-'),
    ];

    await switchPage('fixture-search');
    document.getElementById('search-input').value = ' JOB-7 ';
    await refreshCurrentPage();
    results.search = logged('search ').map((entry) => entry.slice('search '.length));

    // A page without a refresher of its own is left as it is.
    await switchPage('items');
    renderShell(html`<p id="untouched"></p>`);
    await refreshCurrentPage();
    results.untouched = document.getElementById('untouched') !== null;
    results.refresherCleared = state.pageRefresher;
    return results;
  });
  assert.deepEqual(outcome, {
    refresher: 1,
    failure: 'Saved, but the page could not refresh: Database error: disk I/O error',
    dashboard: [
      'ravi',
      'ready',
      [
        'dashboard-job-search input',
        'dashboard-job-search change',
        'dashboard-status-filter input',
        'dashboard-status-filter change',
      ],
    ],
    search: [' JOB-7 '],
    untouched: true,
    refresherCleared: null,
  });
});
