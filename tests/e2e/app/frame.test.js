import assert from 'node:assert/strict';
import { test } from 'node:test';
import { importModule, isVisible, openShop, textOf } from '../shop.js';

const onePixelPng =
  'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==';

// Page content that shows the shared components, as a screen would draw it into the view.
const samplePage = `
  <section class="panel">
    <div class="panel-heading"><div><h2>Recent jobs</h2><p>Open a job to manage its status and service notes.</p></div>
      <button class="link-button" type="button">View all</button></div>
    <p class="helper">Leave empty to show the latest 100 jobs.</p>
    <div class="form-message">Customer name and phone are required</div>
    <div class="form-grid">
      <label>Customer name*<input name="customerName" value="Anita &lt;Rao&gt;"></label>
      <label>Status<select><option>Received</option></select></label>
    </div>
    <div class="table-wrap"><table>
      <thead><tr><th>Job</th><th>Customer</th><th>Device</th><th>Status</th><th>Priority</th></tr></thead>
      <tbody>
        <tr class="job-row"><td data-label="Job"><strong>JOB-00012</strong><small>17/3/2024</small></td>
          <td data-label="Customer">Anita Rao<small>9876500000</small></td><td data-label="Device">Laptop Dell Inspiron 15</td>
          <td data-label="Status"><span class="badge awaiting_parts">awaiting parts</span></td>
          <td data-label="Priority"><span class="badge urgent">urgent</span></td></tr>
        <tr class="job-row"><td data-label="Job"><strong>JOB-00011</strong><small>16/3/2024</small></td>
          <td data-label="Customer">Vikram<small>9876511111</small></td><td data-label="Device">Mobile Samsung A52</td>
          <td data-label="Status"><span class="badge ready">ready</span></td>
          <td data-label="Priority"><span class="badge">normal</span></td></tr>
      </tbody></table></div>
    <div class="actions"><button class="button" type="button">Save service job</button>
      <button class="button secondary" type="button">Clear</button>
      <button class="button whatsapp-button" type="button">WhatsApp</button>
      <button class="button" type="button" disabled>Print job card</button></div>
  </section>`;

const showSample = (page) =>
  page.evaluate((markup) => (document.getElementById('view').innerHTML = markup), samplePage);

test('the frame: dock, header with search, business and notices, and the view, at 800x600 and in a wide window', async (t) => {
  const app = await openShop(t, { settings: { business_name: ' sai <b>Mobile</b> & Co', business_logo: onePixelPng } });
  const frame = await app.page.evaluate(() => {
    const attributes = (element) => Object.fromEntries([...element.attributes].map((a) => [a.name, a.value]));
    const dock = document.querySelector('aside#app-navigation.navigation-dock');
    return {
      root: [...document.querySelector('#app').children].map((e) => e.className),
      dock: attributes(dock),
      logo: attributes(dock.querySelector('.brand img.sidebar-business-logo')),
      brand: dock.querySelector('.brand strong').textContent,
      buttons: [...dock.querySelectorAll('nav.navigation-icons[aria-label=Workspace] > button.nav-item')].map((b) => [
        b.dataset.page,
        b.textContent,
        b.type,
        b.classList.contains('active'),
        b.getAttribute('aria-current'),
        b.querySelectorAll('span > svg.ui-icon').length,
      ]),
      toggle: attributes(document.querySelector('header .header-title button#navigation-toggle')),
      eyebrow: textOf('header .header-title p.eyebrow'),
      title: textOf('header .header-title h1'),
      search: attributes(document.querySelector('header form#workspace-search')),
      term: attributes(document.querySelector('#workspace-search input[name=term]')),
      submit: attributes(document.querySelector('#workspace-search button[type=submit]')),
      avatar: [
        textOf('.header-business .business-avatar'),
        document.querySelector('.business-avatar').getAttribute('aria-hidden'),
      ],
      businessName: textOf('.header-business strong'),
      notice: attributes(document.querySelector('header #notice')),
      tabs: document.querySelectorAll('.workspace-tabs').length,
      view: document.querySelector('main > section#view') !== null,
      markup: document.querySelectorAll('#app b').length,
    };
    function textOf(css) {
      return document.querySelector(css)?.textContent ?? null;
    }
  });
  assert.deepEqual(frame.root, ['app-shell modern-shell']);
  assert.deepEqual(frame.dock, { id: 'app-navigation', class: 'navigation-dock', 'aria-label': 'Main navigation' });
  assert.deepEqual(frame.logo, {
    class: 'sidebar-business-logo',
    src: onePixelPng,
    alt: ' sai <b>Mobile</b> & Co logo',
  });
  assert.equal(frame.brand, ' sai <b>Mobile</b> & Co');
  assert.deepEqual(frame.buttons, [
    ['dashboard', 'Dashboard', 'button', true, 'page', 1],
    ['new-job', 'New job', 'button', false, null, 1],
    ['customers', 'Add customer', 'button', false, null, 1],
    ['add-sale', 'Sales', 'button', false, null, 1],
    ['items', 'Stock', 'button', false, null, 1],
    ['purchases', 'Purchases', 'button', false, null, 1],
    ['reports', 'Reports', 'button', false, null, 1],
    ['search', 'Search jobs', 'button', false, null, 1],
    ['settings', 'Settings', 'button', false, null, 1],
  ]);
  assert.deepEqual(frame.toggle, {
    type: 'button',
    id: 'navigation-toggle',
    class: 'navigation-toggle',
    'aria-label': 'Open navigation',
    'aria-expanded': 'false',
    'aria-controls': 'app-navigation',
  });
  assert.equal(frame.eyebrow, 'WORKSPACE');
  assert.equal(frame.title, 'Dashboard');
  assert.deepEqual(frame.search, { id: 'workspace-search', role: 'search' });
  assert.deepEqual(frame.term, {
    name: 'term',
    'aria-label': 'Search service jobs',
    placeholder: 'Search jobs or customers',
  });
  assert.deepEqual(frame.submit, { type: 'submit', 'aria-label': 'Search' });
  assert.deepEqual(frame.avatar, ['SA', 'true']);
  assert.equal(frame.businessName, ' sai <b>Mobile</b> & Co');
  assert.deepEqual(frame.notice, { id: 'notice', role: 'status', 'aria-live': 'polite' });
  assert.equal(frame.tabs, 0);
  assert.equal(frame.view, true, 'the page is drawn into the view section of the main area');
  assert.equal(frame.markup, 0);

  await showSample(app.page);
  await importModule(app.page, '/frontend/ui/notices.js', 'notices');
  await app.page.evaluate(() => window.notices.showNotice('Job JOB-00012 saved successfully.'));
  await app.screenshot('frame-800x600');
  await app.page.setViewportSize({ width: 1366, height: 768 });
  await app.screenshot('frame-wide');
  assert.deepEqual(app.pageErrors, []);
});

const activeTab = (page, label) =>
  page.waitForFunction((text) => document.querySelector('.workspace-tab.active')?.textContent === text, label);

test('the dock and header follow the window width, and the narrow window opens the dock with the toggle', async (t) => {
  const app = await openShop(t, { viewport: { width: 1280, height: 800 } });
  const box = (selector) => app.page.locator(selector).boundingBox();
  assert.equal((await box('#app-navigation')).width, 216);
  assert.ok(await isVisible(app.page, '.header-business strong'));
  assert.ok(!(await isVisible(app.page, '#navigation-toggle')));

  await app.page.setViewportSize({ width: 1100, height: 800 });
  assert.equal((await box('#app-navigation')).width, 190);
  assert.ok(!(await isVisible(app.page, '.header-business strong')), 'the business name beside the avatar is hidden');
  assert.ok(await isVisible(app.page, '.business-avatar'));

  await app.page.click('.nav-item[data-page=add-sale]');
  await app.page.click('.workspace-tab[data-page=billing]');
  await app.page.setViewportSize({ width: 700, height: 600 });
  await showSample(app.page);
  assert.ok(!(await isVisible(app.page, '#app-navigation')), 'the dock is gone until the toggle opens it');
  assert.ok(!(await isVisible(app.page, '#workspace-search')));
  assert.ok(!(await isVisible(app.page, 'header .eyebrow')));
  assert.ok(!(await isVisible(app.page, '#view thead')), 'job tables show their rows as cards without the heading row');
  await app.screenshot('frame-narrow');

  const toggle = app.page.locator('#navigation-toggle');
  await toggle.click();
  assert.equal(await toggle.getAttribute('aria-expanded'), 'true');
  assert.equal(await toggle.getAttribute('aria-label'), 'Close navigation');
  assert.ok(await app.page.locator('.app-shell').evaluate((shell) => shell.classList.contains('nav-open')));
  const [header, dock, tabs, view] = await Promise.all(
    ['main > header', '#app-navigation', '.workspace-tabs', '#view'].map(box),
  );
  assert.ok(
    header.y + header.height <= dock.y && dock.y + dock.height <= tabs.y && tabs.y + tabs.height <= view.y,
    'header, dock, tabs, view',
  );
  assert.equal(dock.width, 700);
  assert.ok(dock.height <= 600 * 0.55);
  assert.ok(!(await isVisible(app.page, '#app-navigation .brand')));
  const columns = () =>
    app.page.evaluate(
      () => new Set([...document.querySelectorAll('.nav-item')].map((b) => b.getBoundingClientRect().x)).size,
    );
  assert.equal(await columns(), 2);
  await app.screenshot('frame-narrow-open');
  await app.page.setViewportSize({ width: 380, height: 600 });
  assert.equal(await columns(), 1);
  await app.page.setViewportSize({ width: 700, height: 600 });

  // Escape first closes the navigation and gives the toggle the focus; the next Escape goes back.
  await app.page.keyboard.press('Escape');
  assert.ok(!(await isVisible(app.page, '#app-navigation')));
  assert.equal(await toggle.getAttribute('aria-expanded'), 'false');
  assert.equal(await toggle.getAttribute('aria-label'), 'Open navigation');
  assert.equal(await app.page.evaluate(() => document.activeElement.id), 'navigation-toggle');
  await app.page.keyboard.press('Escape');
  // Add sale draws its frame once its lists have arrived.
  await activeTab(app.page, 'Add sales');

  // Any navigation draws a fresh frame, so an open dock closes.
  await toggle.click();
  await app.page.click('.nav-item[data-page=items]');
  await app.page.waitForFunction(() => document.querySelector('h1')?.textContent === 'Stock');
  assert.ok(!(await isVisible(app.page, '#app-navigation')));
});

test('navigation keeps a back stack that Escape walks back to the dashboard', async (t) => {
  const app = await openShop(t);
  const where = () =>
    app.page.evaluate(() => ({
      title: document.querySelector('h1').textContent,
      tab: document.querySelector('.workspace-tab.active')?.textContent ?? null,
      dock: [...document.querySelectorAll('.nav-item.active')].map((b) => b.textContent),
      tabsLabel: document.querySelector('.workspace-tabs')?.getAttribute('aria-label') ?? null,
    }));
  const mark = () =>
    app.page.evaluate(() => document.getElementById('view').insertAdjacentHTML('beforeend', '<p id="marker"></p>'));
  const marked = () => app.page.evaluate(() => document.getElementById('marker') !== null);

  await app.page.click('.nav-item[data-page=add-sale]');
  await app.page.click('.workspace-tab[data-page=billing]');
  assert.deepEqual(await where(), { title: 'Sales', tab: 'Invoices', dock: ['Sales'], tabsLabel: 'Sales sections' });
  assert.equal(await app.page.locator('.workspace-tab.active').getAttribute('aria-current'), 'page');
  assert.deepEqual(await app.page.locator('.workspace-tab').allTextContents(), ['Add sales', 'Invoices', 'Estimates']);
  await app.page.click('.workspace-tab[data-page=estimates]');
  // The estimates page draws once its reads are answered.
  await app.page.waitForSelector('#estimate-form');

  // The page on show again: drawn afresh, no history entry.
  await mark();
  await app.page.click('.workspace-tab[data-page=estimates]');
  await app.page.waitForFunction(() => document.getElementById('marker') === null);

  await app.page.keyboard.press('Escape');
  assert.deepEqual((await where()).tab, 'Invoices');
  await app.page.keyboard.press('Escape');
  await activeTab(app.page, 'Add sales');
  await app.page.keyboard.press('Escape');
  assert.deepEqual(await where(), { title: 'Dashboard', tab: null, dock: ['Dashboard'], tabsLabel: null });

  // On the dashboard Escape only empties the stack. The dashboard has drawn its figures first.
  await app.page.waitForSelector('.dashboard-view');
  await mark();
  await app.page.keyboard.press('Escape');
  assert.ok(await marked(), 'nothing is drawn again');

  // Settings pages share one group; reports carry their own tabs.
  await app.page.click('.nav-item[data-page=settings]');
  await app.page.click('.workspace-tab[data-page=settings-backup]');
  assert.deepEqual(await where(), {
    title: 'Settings',
    tab: 'Backup',
    dock: ['Settings'],
    tabsLabel: 'Settings sections',
  });
  await app.page.click('.nav-item[data-page=reports]');
  const reportTabs = await app.page.evaluate(() => {
    const nav = document.querySelector('nav.workspace-tabs.settings-page-tabs.report-tabs');
    return [
      nav.getAttribute('aria-label'),
      [...nav.children].map((b) => [
        b.dataset.report,
        b.textContent,
        b.classList.contains('active'),
        b.hasAttribute('data-page'),
      ]),
    ];
  });
  assert.deepEqual(reportTabs, [
    'Report sections',
    [
      ['customers', 'Customers', true, false],
      ['service', 'Service', false, false],
      ['outsource', 'Outsourced work', false, false],
      ['gst', 'Purchase & sales', false, false],
    ],
  ]);
  assert.equal(await textOf(app.page, 'h1'), 'Reports');
  await app.page.keyboard.press('Escape');
  assert.equal((await where()).tab, 'Backup');
  assert.deepEqual(app.pageErrors, []);
});

test('the header search goes to the search page and hands its term to the page', async (t) => {
  const app = await openShop(t);
  await app.page.fill('#workspace-search input', 'ravi ');
  await app.page.press('#workspace-search input', 'Enter');
  assert.equal(await textOf(app.page, 'h1'), 'Search jobs');
  assert.deepEqual(await app.page.locator('.nav-item.active').allTextContents(), ['Search jobs']);
  // The address keeps the page on show in its fragment, and no query of a submitted form.
  assert.equal(app.page.url(), `${new URL(app.page.url()).origin}/index.html#search`, 'the form is not submitted');

  // With the search page's own field and button (a stand-in for the search screen, declared to its own
  // instance of the frame as the search page declares itself): the term goes into the field, the button is
  // clicked and the field takes the focus.
  await importModule(app.page, '/frontend/app/registry.js', 'registry');
  await importModule(app.page, '/frontend/app/frame.js', 'frame');
  await importModule(app.page, '/frontend/ui/markup.js', 'markup');
  const handed = await app.page.evaluate(() => {
    const clicks = [];
    const { renderShell } = window.frame;
    const { html } = window.markup;
    const show = () => {
      renderShell(html`<input id="search-input"><button id="search-button" type="button">Search</button>`);
      document
        .getElementById('search-button')
        .addEventListener('click', () => clicks.push(document.getElementById('search-input').value));
    };
    const headerSearch = { input: 'search-input', button: 'search-button' };
    window.registry.registerScreen({ pages: [{ id: 'search', title: 'Search jobs', show, headerSearch }] });
    renderShell('');
    const form = document.getElementById('workspace-search');
    form.elements.term.value = '  JOB-00012 ';
    form.requestSubmit();
    return { clicks, focused: document.activeElement.id, value: document.getElementById('search-input').value };
  });
  assert.deepEqual(handed, { clicks: ['  JOB-00012 '], focused: 'search-input', value: '  JOB-00012 ' });
});
