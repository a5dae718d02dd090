import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { blockFolder, identifier, openApp } from '../harness.js';
import { importModule, isVisible, openShop, settle, textOf } from '../shop.js';

// An overlay as a screen appends it: a backdrop holding a dialog with a close button that removes it.
const appendOverlay = (page, { id, kind = 'modal-backdrop', body = '', close = true }) =>
  page.evaluate(
    ([overlayId, overlayClass, inner, withClose]) => {
      const overlay = document.createElement('div');
      overlay.id = overlayId;
      overlay.className = overlayClass;
      overlay.setAttribute('aria-modal', 'true');
      const closeButton = withClose ? '<button type="button" class="icon-button" aria-label="Close">×</button>' : '';
      overlay.innerHTML =
        `<div class="job-modal" role="dialog"><div class="modal-header"><h2>${overlayId}</h2>${closeButton}</div>` +
        `<div class="modal-body">${inner}</div></div>`;
      overlay.querySelector('.icon-button')?.addEventListener('click', () => overlay.remove());
      document.body.append(overlay);
    },
    [id, kind, body, close],
  );

test('overlays become panels in the view; a second covers the first, and each close shows what it covered', async (t) => {
  const app = await openShop(t);
  await app.page.click('.nav-item[data-page=add-sale]');
  await app.page.click('.workspace-tab[data-page=billing]');
  await app.page.evaluate(
    () => (document.getElementById('view').innerHTML = '<section class="panel" id="page-content">Invoices</section>'),
  );

  await appendOverlay(app.page, { id: 'first', body: '<p>Invoice INV-00001</p>' });
  await settle(app.page);
  const adopted = await app.page.evaluate(() => {
    const first = document.getElementById('first');
    return {
      parent: first.parentElement.id,
      classes: first.className,
      role: first.getAttribute('role'),
      modal: first.hasAttribute('aria-modal'),
      dialogRole: first.querySelector('.job-modal').getAttribute('role'),
      covered: document.getElementById('page-content').getAttribute('data-workspace-covered'),
    };
  });
  assert.deepEqual(adopted, {
    parent: 'view',
    classes: 'modal-backdrop workspace-native-panel',
    role: 'region',
    modal: false,
    dialogRole: 'region',
    covered: '',
  });
  assert.ok(!(await isVisible(app.page, '#page-content')));
  const [view, panel] = await Promise.all(['#view', '#first'].map((css) => app.page.locator(css).boundingBox()));
  assert.ok(
    panel.x >= view.x &&
      panel.y >= view.y &&
      panel.x + panel.width <= view.x + view.width &&
      panel.y + panel.height <= view.y + view.height + 0.5,
    'the panel stays inside the view',
  );
  // The dock, the header and the tabs stay usable around it.
  assert.equal(
    await app.page.evaluate(() => document.elementFromPoint(60, 320).closest('.nav-item')?.dataset.page),
    'items',
  );
  assert.ok(await isVisible(app.page, '.workspace-tabs'));
  await app.screenshot('panel-over-page');

  await appendOverlay(app.page, { id: 'second', kind: 'print-preview-overlay', body: '<p>Preview</p>' });
  await settle(app.page);
  assert.ok(!(await isVisible(app.page, '#first')));
  assert.ok(await isVisible(app.page, '#second'));
  assert.equal(await app.page.locator('#first').getAttribute('data-workspace-covered'), '');

  // Escape closes the newest overlay through its close button.
  await app.page.keyboard.press('Escape');
  await settle(app.page);
  assert.equal(await app.page.locator('#second').count(), 0);
  assert.ok(await isVisible(app.page, '#first'));
  assert.ok(!(await isVisible(app.page, '#page-content')));

  await app.page.click('#first .icon-button');
  await settle(app.page);
  assert.ok(await isVisible(app.page, '#page-content'));
  assert.equal(await app.page.locator('[data-workspace-covered]').count(), 0);

  // An overlay without a close control is removed by Escape; in the job dialog's edit form Escape goes back
  // to the job instead of closing.
  await appendOverlay(app.page, { id: 'bare', close: false });
  await appendOverlay(app.page, {
    id: 'job',
    body: '<form id="edit-job-form"></form><button type="button" id="back-to-job">Back</button>',
  });
  await app.page.evaluate(() => {
    window.backToJob = 0;
    document.getElementById('back-to-job').addEventListener('click', () => (window.backToJob += 1));
  });
  await app.page.keyboard.press('Escape');
  assert.equal(await app.page.evaluate(() => window.backToJob), 1);
  assert.equal(await app.page.locator('#job').count(), 1);
  await app.page.evaluate(() => document.getElementById('job').remove());
  await app.page.keyboard.press('Escape');
  await settle(app.page);
  assert.equal(await app.page.locator('#bare').count(), 0);
  assert.ok(await isVisible(app.page, '#page-content'));

  // An overlay left open goes with its view when another page is drawn; nothing stays hidden.
  await appendOverlay(app.page, { id: 'left-open' });
  await settle(app.page);
  await app.page.click('.workspace-tab[data-page=estimates]');
  // The estimates page draws once its reads are answered.
  await app.page.waitForSelector('#estimate-form');
  assert.equal(await app.page.locator('#left-open').count(), 0);
  assert.equal(await textOf(app.page, '.workspace-tab.active'), 'Estimates');
  assert.deepEqual(app.pageErrors, []);
});

test('askUser answers Continue, Cancel, × and Escape, and shows its message as text', async (t) => {
  const app = await openShop(t);
  await importModule(app.page, '/frontend/ui/dialogs.js', 'dialogs');
  const message = 'Delete <b>job</b> "A&B"?\nIt cannot be undone.';
  const ask = (kind, text) =>
    app.page.evaluate(
      ([method, question]) => {
        window.answer = undefined;
        window.dialogs[method](question).then((value) => (window.answer = value));
      },
      [kind, text],
    );
  const answer = async () => {
    await app.page.waitForFunction(() => window.answer !== undefined);
    return app.page.evaluate(() => window.answer);
  };
  const question = '#view .modal-backdrop.workspace-native-panel section.job-modal.workspace-question';

  await ask('askUser', message);
  await app.page.waitForSelector(question);
  const shown = await app.page.evaluate((css) => {
    const section = document.querySelector(css);
    return {
      title: section.querySelector('.modal-header h2').textContent,
      close: [...section.querySelector('.modal-header button.icon-button').attributes].map(
        (a) => `${a.name}=${a.value}`,
      ),
      closeText: section.querySelector('.modal-header button').textContent,
      message: section.querySelector('.modal-body p.workspace-question-message').textContent,
      elements: section.querySelector('.workspace-question-message').childElementCount,
      buttons: [...section.querySelectorAll('.actions button')].map((b) => [
        b.className,
        b.textContent,
        b.hasAttribute('data-continue'),
        b.hasAttribute('data-cancel'),
      ]),
      input: section.querySelector('input') !== null,
      focused: document.activeElement === document.body,
    };
  }, question);
  assert.deepEqual(shown, {
    title: 'Confirm action',
    close: ['class=icon-button', 'type=button', 'aria-label=Close'],
    closeText: '×',
    message,
    elements: 0,
    buttons: [
      ['button', 'Continue', true, false],
      ['button secondary', 'Cancel', false, true],
    ],
    input: false,
    focused: true,
  });
  const lines = await app.page
    .locator('.workspace-question-message')
    .evaluate((p) => p.getClientRects()[0].height / parseFloat(getComputedStyle(p).lineHeight));
  assert.ok(lines >= 1.9, 'the line break shows');
  await app.screenshot('question-dialog');
  await app.page.click('[data-continue]');
  assert.equal(await answer(), 'yes');
  assert.equal(await app.page.locator('.modal-backdrop').count(), 0);

  for (const [act, expected] of [
    [() => app.page.click('[data-cancel]'), null],
    [() => app.page.click('.workspace-question .icon-button'), null],
    [() => app.page.keyboard.press('Escape'), null],
  ]) {
    await ask('askUser', message);
    await app.page.waitForSelector(question);
    await act();
    assert.equal(await answer(), expected);
    assert.equal(await app.page.locator('.modal-backdrop').count(), 0);
  }
  assert.equal(await textOf(app.page, 'h1'), 'Dashboard', 'Escape closed the question, not the page');

  await ask('confirmAction', 'Sure?');
  await app.page.click('[data-continue]');
  assert.equal(await answer(), true);
  await ask('confirmAction', 'Sure?');
  await app.page.keyboard.press('Escape');
  assert.equal(await answer(), false);

  await ask('promptText', 'Type CLEAR to remove all business data.');
  await app.page.fill('.workspace-question input[aria-label="Enter confirmation"]', '  CLEAR ');
  assert.equal(await textOf(app.page, '.workspace-question label'), 'Enter confirmation');
  await app.page.click('[data-continue]');
  assert.equal(await answer(), '  CLEAR ');
  await ask('promptText', 'Type CLEAR');
  await app.page.click('[data-cancel]');
  assert.equal(await answer(), null);

  // Two questions at once: the newer covers the older; answering it shows the older again.
  await ask('askUser', 'first');
  await app.page.evaluate(() => {
    window.dialogs.askUser('second').then((value) => (window.second = value));
  });
  await app.page.waitForFunction(() => document.querySelectorAll('#view .workspace-question').length === 2);
  assert.equal(await app.page.locator('.workspace-question-message:visible').textContent(), 'second');
  await app.page.keyboard.press('Escape');
  assert.equal(await app.page.locator('.workspace-question-message:visible').textContent(), 'first');
  await app.page.click('[data-continue]');
  assert.deepEqual(await app.page.evaluate(() => [window.answer, window.second]), ['yes', null]);
});

test("a notice shows for four seconds, and a later notice goes when the first one's time is up", async (t) => {
  const app = await openShop(t, { load: false });
  await app.page.clock.install({ time: new Date('2024-03-17T10:00:00+05:30') });
  await app.load();
  await app.page.waitForSelector('#notice', { state: 'attached' });
  // From here time moves only when the test says so.
  await app.page.clock.pauseAt(new Date('2024-03-17T10:05:00+05:30'));
  await importModule(app.page, '/frontend/ui/notices.js', 'notices');
  const notice = () => app.page.evaluate(() => document.getElementById('notice').innerHTML);

  await app.page.evaluate(() => window.notices.showNotice('Saved <b>job</b> & "note"'));
  assert.equal(await notice(), '<span class="notice success">Saved &lt;b&gt;job&lt;/b&gt; &amp; "note"</span>');
  await app.page.clock.runFor(3000);
  await app.page.evaluate(() => window.notices.showNotice('Could not save', 'error'));
  assert.equal(await notice(), '<span class="notice error">Could not save</span>');
  await app.page.clock.runFor(999);
  assert.notEqual(await notice(), '');
  await app.page.clock.runFor(1);
  assert.equal(await notice(), '', 'both are gone four seconds after the first');
  await app.page.clock.runFor(3000);
  assert.equal(await notice(), '');

  // Drawing a page empties the notice area; screens without the frame show no notice and do not fail.
  await app.page.evaluate(() => window.notices.showNotice('On the old page'));
  await app.page.click('.nav-item[data-page=items]');
  await app.page.waitForSelector('.item-master-page');
  assert.equal(await notice(), '');
  await app.page.evaluate(() => {
    document.getElementById('app').innerHTML = '';
    window.notices.showNotice('nowhere');
  });
  assert.deepEqual(app.pageErrors, []);
});

test('without a view, an overlay stays in the body and covers the window', async (t) => {
  const app = await openApp(t, { prepare: (dataHome) => blockFolder(path.join(dataHome, identifier)) });
  await app.page.waitForSelector('#app > .error-box');
  await appendOverlay(app.page, { id: 'loose' });
  await settle(app.page);
  const loose = await app.page.evaluate(() => {
    const overlay = document.getElementById('loose');
    const style = getComputedStyle(overlay);
    return {
      parent: overlay.parentElement.tagName,
      classes: overlay.className,
      position: style.position,
      zIndex: style.zIndex,
      box: overlay.getBoundingClientRect().toJSON(),
    };
  });
  assert.equal(loose.parent, 'BODY');
  assert.equal(loose.classes, 'modal-backdrop');
  assert.equal(loose.position, 'fixed');
  assert.equal(loose.zIndex, '20');
  assert.deepEqual([loose.box.width, loose.box.height], [800, 600]);
  await app.page.keyboard.press('Escape');
  assert.equal(await app.page.locator('#loose').count(), 0);
});
