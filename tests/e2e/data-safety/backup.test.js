import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { fakePicker } from '../fake-picker.js';
import { blockFolder } from '../harness.js';
import { openSettings, storedSettings } from '../settings/support.js';

// A shop on the Backup sub-page whose pickers answer what the test prepares.
async function openBackup(t) {
  const picker = await fakePicker(t);
  const app = await openSettings(t, 'settings-backup', { env: picker.env });
  await app.page.waitForSelector('#data-safety-status p');
  return { app, picker, page: app.page };
}

const folderList = (page) =>
  page.$$eval('#backup-folder-list .backup-folder-item span', (items) => items.map((item) => item.textContent));

// The status as lines: the working database, then per location its folder, file and state.
const statusLines = (page) =>
  page.$$eval('#data-safety-status p', (paragraphs) => paragraphs.map((p) => p.innerText.split('\n')));

// Waits until the command has been answered `count` times in all.
async function answered(app, cmd, count = 1) {
  const deadline = Date.now() + 15_000;
  while (app.sent(cmd).filter((entry) => entry.reply).length < count) {
    if (Date.now() > deadline) throw new Error(`${cmd} was not answered ${count} times`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  return app.sent(cmd).at(count - 1).reply;
}

async function answerDialog(page, text) {
  if (text !== null) await page.fill('.workspace-question input', text);
  await page.click(text === null ? '.workspace-question [data-cancel]' : '.workspace-question [data-continue]');
}

test('locations: added by the folder picker without duplicates, removed, saved with their copy status', async (t) => {
  const { app, picker, page } = await openBackup(t);
  const usb = path.join(app.dataHome, 'usb');
  const nas = path.join(app.dataHome, 'nas <b>share');
  await mkdir(usb);
  await mkdir(nas);
  assert.equal(await page.textContent('#backup-folder-list'), 'No backup folders selected.');
  assert.equal((await statusLines(page)).length, 2, 'the working database and the application-data folder');

  const add = async (...answers) => {
    const before = app.sent('browse_backup_folder').length;
    await picker.answer(...answers);
    await page.click('#browse-backup-folder');
    await answered(app, 'browse_backup_folder', before + 1);
  };
  await add(usb);
  await add(usb);
  await add(nas);
  assert.deepEqual(await folderList(page), [usb, nas], 'a folder already there is not added again');
  await add();
  assert.deepEqual(await folderList(page), [usb, nas], 'a cancelled picker changes nothing');
  assert.equal(app.sent('save_settings').length, 0, 'nothing stored yet');

  await page.click('#backup-folder-list [data-remove-backup="1"]');
  assert.deepEqual(await folderList(page), [usb]);
  await add(nas);
  await page.click('#save-data-locations');
  await page.waitForFunction(() => document.querySelector('#notice')?.textContent.startsWith('Locations saved'));
  assert.equal(await page.textContent('#notice'), 'Locations saved. Check the copy status below.');
  assert.equal((await storedSettings(app)).backup_paths, `${usb}\n${nas}`);
  const status = await statusLines(page);
  assert.equal(status.length, 4);
  assert.deepEqual(status[0][0].startsWith('Working database: '), true);
  assert.deepEqual(
    status.slice(2).map(([folder, file, state]) => [folder, file, state.startsWith('Last copy: ')]),
    [
      [usb, path.join(usb, 'zarn_data', 'zarn.db'), true],
      [nas, path.join(nas, 'zarn_data', 'zarn.db'), true],
    ],
  );
  assert.equal(existsSync(path.join(nas, 'zarn_data', 'zarn.db')), true, 'the save after the write copied there');

  // Removing every folder stores an empty list.
  await page.click('#backup-folder-list [data-remove-backup="0"]');
  await page.click('#backup-folder-list [data-remove-backup="0"]');
  await page.click('#save-data-locations');
  await answered(app, 'data_safety_status', 3);
  assert.equal((await storedSettings(app)).backup_paths, '');
  await page.waitForFunction(() => document.querySelectorAll('#data-safety-status p').length === 2);
  assert.deepEqual(app.pageErrors, []);
});

test('a location that cannot be written: its error in the status and one warning bar, as text', async (t) => {
  const { app, picker, page } = await openBackup(t);
  const blocked = path.join(app.dataHome, '<img src=x>usb');
  await blockFolder(blocked);
  await picker.answer(blocked);
  await page.click('#browse-backup-folder');
  await page.waitForSelector('.backup-folder-item');
  await page.click('#save-data-locations');
  await page.waitForSelector('#data-safety-warning');
  await page.waitForSelector('#data-safety-status .data-safety-error');
  const error = await page.textContent('#data-safety-status .data-safety-error');
  assert.ok(error.includes(blocked), error);
  assert.equal(await page.locator('#data-safety-status img, #data-safety-warning img').count(), 0);
  const first = await page.textContent('#data-safety-warning span');
  assert.ok(first.includes(blocked), first);

  await app.screenshot('backup-warning-800x600');
  const bar = await page.evaluate(() => {
    const element = document.getElementById('data-safety-warning');
    const style = getComputedStyle(element);
    const dock = document.querySelector('.navigation-dock').getBoundingClientRect();
    const box = element.getBoundingClientRect();
    return {
      role: element.getAttribute('role'),
      style: [style.whiteSpace, style.zIndex, style.backgroundColor, style.color, style.borderColor, style.maxHeight],
      overflow: style.overflowY,
      bottom: innerHeight - box.bottom,
      right: innerWidth - box.right,
      besideDock: box.left - dock.right,
    };
  });
  assert.deepEqual(bar, {
    role: 'alert',
    style: ['pre-wrap', '20000', 'rgb(255, 244, 221)', 'rgb(124, 45, 18)', 'rgb(217, 119, 6)', '210px'],
    overflow: 'auto',
    bottom: 12,
    right: 12,
    besideDock: 12,
  });

  // A second failing write: the same bar, the newer text. Dismissed, the next warning makes a new bar.
  await app.emitEvent('zarn-data-safety-warning', 'Line one\nLine two');
  assert.equal(await page.locator('#data-safety-warning').count(), 1);
  assert.equal(await page.innerText('#data-safety-warning span'), 'Line one\nLine two');
  await page.click('#data-safety-warning button');
  assert.equal(await page.locator('#data-safety-warning').count(), 0);
  await page.click('#save-data-locations');
  await page.waitForSelector('#data-safety-warning');
  assert.equal(await page.locator('#data-safety-warning').count(), 1);
  assert.ok((await page.textContent('#data-safety-warning span')).includes(blocked));
  assert.deepEqual(app.pageErrors, []);
});

test('Back Up Now stores the folders and lists the snapshots made; a second click while it runs sends nothing', async (t) => {
  const { app, picker, page } = await openBackup(t);
  const folders = ['first', 'second'].map((name) => path.join(app.dataHome, name));
  for (const folder of folders) {
    await mkdir(folder);
    await picker.answer(folder);
    await page.click('#browse-backup-folder');
    await page.waitForFunction(
      (count) => document.querySelectorAll('.backup-folder-item').length === count,
      folders.indexOf(folder) + 1,
    );
  }
  await page.evaluate(() => {
    const button = document.getElementById('backup-now');
    button.click();
    button.click();
  });
  await page.waitForSelector('#backup-message .form-message.success');
  const made = (await answered(app, 'backup_database')).ok;
  assert.equal(app.sent('backup_database').length, 1);
  assert.deepEqual(app.sent('backup_database')[0].args, { destinations: folders });
  assert.equal(made.length, 3, 'the application-data folder and the two chosen');
  for (const file of made) assert.equal(existsSync(file), true, file);
  assert.deepEqual(
    made.slice(1).map((file) => path.relative(app.dataHome, file).split(path.sep)[0]),
    ['first', 'second'],
  );
  assert.equal(await page.innerText('#backup-message'), ['Backups created:', ...made].join('\n'));
  assert.equal(await page.isEnabled('#backup-now'), true);
  await page.setViewportSize({ width: 1440, height: 900 });
  await app.screenshot('backup-1440x900');
  await page.setViewportSize({ width: 800, height: 600 });
  await app.screenshot('backup-800x600');

  // A failing backup shows the back end's text as text.
  const call = app.call.bind(app);
  app.call = (cmd, args) =>
    cmd === 'backup_database' ? { error: 'Database error: <b>disk full</b>' } : call(cmd, args);
  await page.click('#backup-now');
  await page.waitForFunction(() => document.querySelector('#backup-message').textContent.includes('disk full'));
  assert.equal(await page.textContent('#backup-message'), 'Database error: <b>disk full</b>');
  assert.deepEqual(app.pageErrors, []);
});

test('restore: nothing without a file, the chosen file after confirmation, its data there after a restart', async (t) => {
  const customer = (name) => ({ request: { name, phone: '9876500000' } });
  const { app, picker, page } = await openBackup(t);
  await app.call('create_customer', customer('Asha Rao'));
  const folder = path.join(app.dataHome, 'copies');
  await mkdir(folder);
  const [, snapshot] = (await app.call('backup_database', { destinations: [folder] })).ok;
  await app.call('create_customer', customer('Later Customer'));

  await page.click('#restore-now');
  assert.equal(await page.locator('.workspace-question').count(), 0, 'no dialog without a file');
  assert.equal(await picker.runs(), 0);

  await picker.answer(snapshot);
  await page.click('#browse-restore-file');
  await page.waitForFunction((file) => document.getElementById('restore-file-name').textContent === file, snapshot);
  await page.click('#browse-restore-file');
  await answered(app, 'browse_backup_file', 2);
  assert.equal(await page.textContent('#restore-file-name'), snapshot, 'a cancelled picker keeps the choice');

  await page.click('#restore-now');
  await page.waitForSelector('.workspace-question');
  assert.equal(
    await page.textContent('.workspace-question-message'),
    'Restore this backup? The current database will be saved automatically before it is replaced.',
  );
  await answerDialog(page, null);
  assert.equal(app.sent('restore_database').length, 0, 'cancelled');

  await page.click('#restore-now');
  await page.click('.workspace-question [data-continue]');
  await page.waitForSelector('#backup-message .form-message.success');
  assert.equal(await page.textContent('#backup-message'), 'Database restored. Close and restart Orvo Calvero.');
  assert.deepEqual(app.sent('restore_database')[0].args, { sourcePath: snapshot });

  await app.restart();
  await page.waitForSelector('.app-shell');
  const names = (await app.call('list_customers')).ok.map((entry) => entry.name);
  assert.deepEqual(names, ['Asha Rao'], 'the customer added after the backup is gone');
  assert.deepEqual(app.pageErrors, []);
});

test('clearing business data asks for CLEAR exactly and once more, then lands on the dashboard', async (t) => {
  const { app, page } = await openBackup(t);
  await app.call('create_customer', { request: { name: 'Asha Rao', phone: '9876500000' } });
  assert.equal((await app.call('list_customers')).ok.length, 1);
  const clear = async (answer) => {
    await page.click('#clear-business-data');
    await page.waitForSelector('.workspace-question input');
    await answerDialog(page, answer);
  };
  await clear('clear');
  assert.equal(
    await page.textContent('#backup-message'),
    'Data was not cleared because CLEAR was not entered exactly.',
  );
  await page.evaluate(() => document.getElementById('backup-message').replaceChildren());
  await clear(null);
  await clear('');
  assert.equal(await page.textContent('#backup-message'), '', 'a cancelled or empty prompt says nothing');

  await clear('CLEAR');
  await page.waitForSelector('.workspace-question:not(:has(input))');
  assert.equal(
    await page.textContent('.workspace-question-message'),
    'Final confirmation: clear all business records now? Your settings will remain.',
  );
  await answerDialog(page, null);
  assert.equal(app.sent('clear_business_data').length, 0, 'nothing sent before both answers');

  await clear('CLEAR');
  await page.click('.workspace-question [data-continue]');
  await page.waitForSelector('#backup-message .form-message.success');
  assert.equal(
    await page.textContent('#backup-message'),
    'All business data was cleared. Registration and settings were preserved.',
  );
  assert.equal(await page.textContent('#notice'), 'Business data cleared successfully.');
  assert.deepEqual(app.sent('clear_business_data')[0].args, { confirmation: 'CLEAR' });
  await page.waitForFunction(() => document.querySelector('.nav-item.active')?.dataset.page === 'dashboard');
  assert.deepEqual((await app.call('list_customers')).ok, []);
  assert.equal((await storedSettings(app)).business_name, 'Sai Mobile Care');
  assert.deepEqual(app.pageErrors, []);
});
