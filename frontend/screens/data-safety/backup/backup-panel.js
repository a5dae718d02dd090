// The backup panel of the settings page: the folders that receive copies, the state of every copy, a
// backup on demand, restore from a chosen file and clearing the business data. It works through its own
// buttons; the folder list is stored only by "Save Locations" or "Back Up Now".

import { navigate } from '../../../app/navigation.js';
import { latestOnly, pageShowing } from '../../../app/stale-replies.js';
import { api } from '../../../bridge/api.js';
import { formatDateTime } from '../../../domain/dates.js';
import { confirmAction, promptText } from '../../../ui/dialogs.js';
import { showFormMessage } from '../../../ui/form-message.js';
import { html, setMarkup } from '../../../ui/markup.js';
import { showNotice } from '../../../ui/notices.js';
import { clearAnswer, clearWord, folderLines, savedFolders, withFolder, withoutFolder } from './backup-rules.js';

const panelMarkup = html`
  <div class="panel-heading"><div><h2>Data backup &amp; restore</h2>
    <p>Choose multiple locations. Every successful save refreshes zarn_data/zarn.db. Closing creates a timestamped zarn_backup copy, keeping the latest three backups in each location.</p></div></div>
  <div class="backup-browser-row backup-action-row">
    <button type="button" id="browse-backup-folder" class="button secondary">Add Data Location</button>
    <button type="button" id="save-data-locations" class="button secondary">Save Locations</button>
    <button type="button" id="backup-now" class="button">Back Up Now</button>
  </div>
  <div id="backup-folder-list"></div>
  <div id="data-safety-status" aria-live="polite"></div>
  <textarea id="backup-paths" hidden></textarea>
  <hr>
  <div class="backup-browser-row backup-action-row">
    <button type="button" id="browse-restore-file" class="button secondary">Browse Backup File</button>
    <span id="restore-file-name">No backup selected</span>
    <button type="button" id="restore-now" class="button secondary">Restore Database</button>
  </div>
  <input type="hidden" id="restore-path">
  <section class="clear-business-data">
    <div><h3>Clear All Business Data</h3>
      <p>Removes customers, jobs, invoices, estimates, purchases, stock and outsourced work. Registration, business profile, bank details and print settings are preserved.</p></div>
    <button type="button" id="clear-business-data" class="button danger">Clear Business Data</button>
  </section>
  <div id="backup-message"></div>`;

const successMessage = (area, markup) => showFormMessage(area, markup, 'success');

// A button whose action sends requests: it stays disabled until the action has ended, so a second click
// cannot send them again.
function onAction(button, action) {
  button.addEventListener('click', async () => {
    button.disabled = true;
    try {
      await action();
    } finally {
      button.disabled = false;
    }
  });
}

function statusMarkup(info) {
  const locations = info.locations.map((location) => {
    let state;
    if (location.error) state = html`<span class="data-safety-error">${location.error}</span>`;
    else if (location.lastSavedAt) state = `Last copy: ${formatDateTime(new Date(location.lastSavedAt))}`;
    else state = 'No current copy found';
    return html`<p><strong>${location.location}</strong><br>${location.dataFile}<br>${state}</p>`;
  });
  return html`<p><strong>Working database:</strong> ${info.primaryFile}</p>${locations}`;
}

// The newest status wins while the panel is on show.
function statusLoader(panel, status) {
  const statusLoads = latestOnly(panel);
  return async function renderDataSafetyStatus() {
    const ticket = statusLoads.next();
    try {
      const info = await api.dataSafetyStatus();
      if (ticket.current() && info) setMarkup(status, statusMarkup(info));
    } catch (error) {
      if (ticket.current()) setMarkup(status, String(error));
    }
  };
}

// The folder list as the page holds it, in the hidden #backup-paths field until it is stored: drawn, a
// folder removed or added. Answers { render, store }; store saves the list and answers the folders kept.
function folderList(find, settings) {
  const paths = find('#backup-paths');
  const list = find('#backup-folder-list');
  paths.value = settings.backup_paths ?? '';

  function render() {
    const lines = folderLines(paths.value);
    if (!lines.length) {
      setMarkup(list, html`<p class="empty">No backup folders selected.</p>`);
      return;
    }
    setMarkup(
      list,
      lines.map(
        (line, index) =>
          html`<div class="backup-folder-item"><span>${line}</span><button type="button" data-remove-backup="${index}">Remove</button></div>`,
      ),
    );
  }

  list.addEventListener('click', (event) => {
    const remove = event.target.closest('[data-remove-backup]');
    if (!remove) return;
    paths.value = withoutFolder(paths.value, Number(remove.dataset.removeBackup));
    render();
  });

  onAction(find('#browse-backup-folder'), async () => {
    try {
      const folder = await api.browseBackupFolder();
      if (!folder) return;
      paths.value = withFolder(paths.value, folder);
      render();
    } catch (error) {
      showNotice(String(error), 'error');
    }
  });

  const store = () => {
    const folders = savedFolders(paths.value);
    return api.saveSettings([{ key: 'backup_paths', value: folders.join('\n') }]).then(() => folders);
  };
  return { render, store };
}

function bindBackup(find, folders, renderStatus, message) {
  onAction(find('#save-data-locations'), async () => {
    try {
      await folders.store();
    } catch (error) {
      showNotice(String(error), 'error');
      return;
    }
    await renderStatus();
    showNotice('Locations saved. Check the copy status below.');
  });

  onAction(find('#backup-now'), async () => {
    try {
      const made = await api.backupDatabase(await folders.store());
      successMessage(message, html`Backups created:${made.map((file) => html`<br>${file}`)}`);
    } catch (error) {
      showFormMessage(message, String(error));
    }
    await renderStatus();
  });
}

function bindRestore(find, message) {
  const restorePath = find('#restore-path');
  onAction(find('#browse-restore-file'), async () => {
    try {
      const file = await api.browseBackupFile();
      if (!file) return;
      restorePath.value = file;
      find('#restore-file-name').textContent = file;
    } catch (error) {
      showNotice(String(error), 'error');
    }
  });

  onAction(find('#restore-now'), async () => {
    const sourcePath = restorePath.value.trim();
    if (!sourcePath) return;
    const asked = 'Restore this backup? The current database will be saved automatically before it is replaced.';
    if (!(await confirmAction(asked))) return;
    try {
      await api.restoreDatabase(sourcePath);
      successMessage(message, 'Database restored. Close and restart Orvo Calvero.');
    } catch (error) {
      showFormMessage(message, String(error));
    }
  });
}

// The clear word typed exactly, then a final confirmation; the dashboard follows a success.
async function clearBusinessData(message) {
  const answer = await promptText(
    `This permanently removes all business records. Create a backup first if needed.\n\nType ${clearWord} to continue:`,
  );
  const next = clearAnswer(answer);
  if (next === 'refused')
    showFormMessage(message, `Data was not cleared because ${clearWord} was not entered exactly.`);
  if (next !== 'confirm') return;
  if (!(await confirmAction('Final confirmation: clear all business records now? Your settings will remain.'))) return;
  const showing = pageShowing();
  try {
    await api.clearBusinessData(clearWord);
  } catch (error) {
    showFormMessage(message, String(error));
    return;
  }
  successMessage(message, 'All business data was cleared. Registration and settings were preserved.');
  showNotice('Business data cleared successfully.');
  // The owner may have gone elsewhere meanwhile; only the page still on show moves on.
  setTimeout(() => {
    if (showing.current()) navigate('dashboard');
  }, 800);
}

export function backupPanel({ settings }) {
  const panel = document.createElement('section');
  panel.className = 'panel narrow backup-panel';
  setMarkup(panel, panelMarkup);
  const find = (selector) => panel.querySelector(selector);
  const message = find('#backup-message');
  const renderStatus = statusLoader(panel, find('#data-safety-status'));
  const folders = folderList(find, settings);
  bindBackup(find, folders, renderStatus, message);
  bindRestore(find, message);
  onAction(find('#clear-business-data'), () => clearBusinessData(message));
  folders.render();
  renderStatus();
  return panel;
}
