import assert from 'node:assert/strict';
import { mkdir, readFile, readdir, rm, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { spawn } from 'node:child_process';
import { colourCount, exists, paths, pixel, startDesktop, waitFor } from './harness.js';

const snapshots = async (location) => {
  const folder = path.join(location, 'zarn_backup');
  return exists(folder) ? (await readdir(folder)).length : 0;
};

// The web view keeps nothing of its own on disk: the data folders hold the application's files only (and
// the graphics driver's shader cache, which is the system's, not the web view's).
async function filesBesideTheApplication(desktop) {
  const found = [];
  for (const root of [desktop.env.XDG_DATA_HOME, desktop.env.XDG_CACHE_HOME, desktop.env.XDG_CONFIG_HOME]) {
    if (!exists(root)) continue;
    for (const entry of await readdir(root, { recursive: true })) found.push(path.join(path.basename(root), entry));
  }
  return found.filter(
    (entry) =>
      !entry.startsWith(path.join('data', 'com.orvo.calverovessa')) &&
      !entry.startsWith(path.join('cache', 'mesa_shader_cache')),
  );
}

test('the window opens on the page, whose start-up commands create the working database', async (t) => {
  const desktop = await startDesktop(t);
  const program = await desktop.launch();
  await waitFor(() => exists(desktop.database), 'the working database');
  await desktop.drawnPage('start-up');
  assert.deepEqual(await readdir(desktop.dataDir), ['zarn_data']);
  assert.deepEqual(await filesBesideTheApplication(desktop), []);
  assert.ok(program.running);
});

test('without a display the program ends with exit code 101 and one line, having touched no data', async (t) => {
  const desktop = await startDesktop(t);
  const { DISPLAY, ...withoutDisplay } = desktop.env;
  void DISPLAY;
  const child = spawn(paths.program, [], { env: withoutDisplay, stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (chunk) => (stderr += chunk));
  const code = await new Promise((resolve) => child.on('exit', resolve));
  assert.equal(code, 101);
  assert.match(stderr, /^error while building Orvo Calvero Oxa: .+\n$/);
  assert.equal(exists(desktop.dataDir), false);
});

test('closing the window saves once with a snapshot and ends the program', async (t) => {
  const desktop = await startDesktop(t);
  const usb = path.join(desktop.home, 'usb');
  await desktop.backend([['save_settings', { settings: [{ key: 'backup_paths', value: usb }] }]]);
  const program = await desktop.launch();
  await waitFor(() => exists(desktop.database), 'the working database');
  await program.requestClose();
  assert.equal(await program.exited, 0);
  assert.doesNotMatch(program.stderr, /Automatic backup on exit failed/);
  assert.equal(await snapshots(usb), 1, 'one snapshot: the exit after the close made none');
});

test('SIGTERM asks for an exit: one save with a snapshot, then the program ends', async (t) => {
  const desktop = await startDesktop(t);
  const usb = path.join(desktop.home, 'usb');
  await desktop.backend([['save_settings', { settings: [{ key: 'backup_paths', value: usb }] }]]);
  const program = await desktop.launch();
  await waitFor(() => exists(desktop.database), 'the working database');
  program.child.kill('SIGTERM');
  assert.equal(await program.exited, 0);
  assert.equal(await snapshots(usb), 1);
});

test('a close whose backup fails keeps the window open with the warning; closing again after the fix ends it', async (t) => {
  const desktop = await startDesktop(t);
  const usb = path.join(desktop.home, 'usb');
  await desktop.backend([['save_settings', { settings: [{ key: 'backup_paths', value: usb }] }]]);
  await rm(usb, { recursive: true, force: true });
  await writeFile(usb, 'a file where the backup folder should be');

  const program = await desktop.launch();
  await desktop.drawnPage('close-refused-before');
  await program.requestClose();
  // The save, the event and the redraw take their time on a busy machine: look until the bar shows, by its
  // colour in its bottom padding at the middle of the window, right of the dock it keeps clear of (the page's
  // own images may still be coming in).
  await waitFor(
    async () => (await pixel(await desktop.screenshot('close-refused-warning'), 400, 584)) === '#fff4dd',
    'the warning bar',
  );
  assert.ok(program.running, 'the program keeps running');
  assert.ok(await program.windowShown(), 'the window stays open');

  await rm(usb);
  await program.requestClose();
  assert.equal(await program.exited, 0);
  assert.equal(await snapshots(usb), 1, 'the successful close made the one snapshot; the exit made none');
});

test('SIGTERM with a failing location still ends the program, after the line on standard error', async (t) => {
  const desktop = await startDesktop(t);
  const usb = path.join(desktop.home, 'usb');
  await writeFile(usb, 'a file where the backup folder should be');
  await desktop.backend([['save_settings', { settings: [{ key: 'backup_paths', value: usb }] }]]);
  const program = await desktop.launch();
  await waitFor(() => exists(desktop.database), 'the working database');
  program.child.kill('SIGTERM');
  assert.equal(await program.exited, 0);
  assert.match(
    program.stderr,
    /^Automatic backup on exit failed: Invalid request: The working database is saved\. Some data safety locations failed:\n[^\n]*usb: [^\n]+\n$/,
  );
});

test('with an unreadable working database the first close ends the program, with the failure on standard error', async (t) => {
  const desktop = await startDesktop(t);
  await mkdir(path.dirname(desktop.database), { recursive: true });
  await writeFile(desktop.database, 'x'.repeat(4096));
  const program = await desktop.launch();
  await desktop.drawnPage('unreadable-database');
  await program.requestClose();
  assert.equal(await program.exited, 0);
  assert.equal(program.stderr, 'Automatic backup on exit failed: Database error: file is not a database\n');
  assert.equal(await snapshots(desktop.dataDir), 0);
});

// The web processes the program started, as /proc lists its children.
async function webProcesses(program) {
  const found = [];
  for (const entry of await readdir('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    const stat = await readFile(path.join('/proc', entry, 'stat'), 'utf8').catch(() => '');
    const [, name, state, parent] = stat.match(/^\d+ \((.*)\) (\S) (\d+)/) ?? [];
    if (name === 'WebKitWebProces' && state !== 'Z' && Number(parent) === program.child.pid) found.push(Number(entry));
  }
  return found;
}

test('a web process killed as a crash kills it brings the page back with the notice; the close then saves', async (t) => {
  const desktop = await startDesktop(t);
  const usb = path.join(desktop.home, 'usb');
  await desktop.backend([['save_settings', { settings: [{ key: 'backup_paths', value: usb }] }]]);
  const program = await desktop.launch();
  await desktop.drawnPage('before-the-crash');
  const processes = await webProcesses(program);
  assert.ok(processes.length > 0, 'the program has a web process');
  for (const process of processes) globalThis.process.kill(process, 'SIGKILL');
  // The notice's bar, by its colour in its bottom padding, right of the dock.
  await waitFor(
    async () => (await pixel(await desktop.screenshot('reloaded-after-crash'), 400, 584)) === '#fff4dd',
    'the reload notice',
  );
  // The page itself, above the bar: the registration screen, as at start.
  await waitFor(
    async () => (await colourCount(await desktop.screenshot('reloaded-after-crash'), '800x500+0+0')) > 16,
    'the page drawn again',
  );
  assert.ok(program.running);
  await program.requestClose();
  assert.equal(await program.exited, 0);
  assert.equal(await snapshots(usb), 1);
});
