// Desktop-test harness: the real program on a private X display (Xvfb, no window manager) with a temporary
// data folder. The window is found and closed through tests/desktop/x_window.cpp.
//
//   const desktop = await startDesktop(t);          // display and data folder, removed when the test ends
//   const program = await desktop.launch();         // the program, waited for until its window shows
//   await program.requestClose(); await program.exited;

import { execFile, spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdir, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { BackendHost, bound, identifier, paths as pagePaths, timezone } from '../e2e/harness.js';

const run = promisify(execFile);
const build = process.env.ORVO_BUILD_DIR ?? path.join(pagePaths.repo, 'build');

export const paths = {
  program: process.env.ORVO_PROGRAM ?? path.join(build, 'src', 'shell', 'orvo'),
  xWindow: process.env.ORVO_X_WINDOW ?? path.join(build, 'tests', 'desktop', 'x_window'),
  artifacts: path.join(pagePaths.repo, 'test-artifacts', 'desktop'),
};
export const windowTitle = 'Orvo Calvero Vessa v5.0';

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The bound is generous: on a machine busy with other builds a web view can take many seconds to draw.
export async function waitFor(condition, what, timeout = 180_000) {
  const deadline = Date.now() + bound(timeout);
  while (!(await condition())) {
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await sleep(50);
  }
}

// A private X server; resolves with its display name.
function startXvfb(cleanups) {
  const server = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1024x768x24', '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
  });
  const ended = new Promise((resolve) => server.on('exit', resolve));
  cleanups.push(() => {
    server.kill('SIGTERM');
    return ended;
  });
  return new Promise((resolve, reject) => {
    let text = '';
    server.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve(`:${text.trim()}`);
    });
    server.on('exit', (code) => reject(new Error(`Xvfb ended (${code})`)));
  });
}

// Everything a test started ends when the test ends, the newest first.
export async function startDesktop(t) {
  const cleanups = [];
  t.after(async () => {
    for (const cleanup of cleanups.reverse()) await cleanup();
  });
  const home = await mkdtemp(path.join(tmpdir(), 'orvo-desktop-'));
  // The web view's helper processes may still be writing for a moment after the program has gone.
  cleanups.push(() => rm(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 }));
  const display = await startXvfb(cleanups);
  const env = {
    PATH: process.env.PATH,
    HOME: home,
    XDG_DATA_HOME: path.join(home, 'data'),
    XDG_CACHE_HOME: path.join(home, 'cache'),
    XDG_CONFIG_HOME: path.join(home, 'config'),
    XDG_RUNTIME_DIR: path.join(home, 'runtime'),
    DISPLAY: display,
    TZ: timezone,
    LANG: 'C.UTF-8',
  };
  await mkdir(env.XDG_RUNTIME_DIR, { mode: 0o700 });
  return new Desktop(cleanups, home, env);
}

class Desktop {
  constructor(cleanups, home, env) {
    this.cleanups = cleanups;
    this.home = home;
    this.env = env;
    this.dataDir = path.join(env.XDG_DATA_HOME, identifier);
    this.database = path.join(this.dataDir, 'zarn_data', 'zarn.db');
  }

  // Commands straight to the back end on the same data folder, e.g. to set up settings before a launch.
  async backend(requests) {
    const host = new BackendHost(this.env.XDG_DATA_HOME);
    try {
      const replies = [];
      for (const [cmd, args] of requests) replies.push(await host.request(cmd, args));
      return replies;
    } finally {
      await host.close();
    }
  }

  // Starts the program and waits for its window.
  async launch() {
    const program = new Program(this, spawn(paths.program, [], { env: this.env, stdio: ['ignore', 'ignore', 'pipe'] }));
    this.cleanups.push(() => program.kill());
    await program.waitForWindow();
    return program;
  }

  // The window's area of the screen (the window sits at the top left without a window manager).
  async screenshot(name) {
    await mkdir(paths.artifacts, { recursive: true });
    const file = path.join(paths.artifacts, `${name}.png`);
    await run('import', ['-display', this.env.DISPLAY, '-window', 'root', '-crop', '800x600+0+0', '+repage', file]);
    return file;
  }

  // Waits until the window shows a drawn page (more than the blank background) and returns its screenshot.
  async drawnPage(name) {
    let file;
    await waitFor(async () => (await colourCount((file = await this.screenshot(name)))) > 16, 'the page to be drawn');
    return file;
  }

  // True when x_window succeeded, false when it answered no; a display it cannot open is an error.
  async xWindow(...args) {
    try {
      await run(paths.xWindow, args, { env: this.env });
      return true;
    } catch (error) {
      if (error.code === 1) return false;
      throw new Error(`x_window ${args.join(' ')} failed: ${error.stderr}`, { cause: error });
    }
  }
}

class Program {
  constructor(desktop, child) {
    this.desktop = desktop;
    this.child = child;
    this.stderr = '';
    child.stderr.on('data', (chunk) => (this.stderr += chunk));
    this.exitCode = null;
    this.exited = new Promise((resolve) =>
      child.on('exit', (code, signal) => resolve((this.exitCode = code ?? signal))),
    );
  }

  get running() {
    return this.exitCode === null;
  }

  // As long a bound as `waitFor`'s: a busy machine has taken over fifteen seconds to show the window.
  async waitForWindow() {
    const shown = await Promise.race([
      this.desktop.xWindow('wait', windowTitle, String(bound(60_000))),
      this.exited.then(() => false),
    ]);
    if (!shown) throw new Error(`the window did not open (exit ${this.exitCode}): ${this.stderr}`);
  }

  // What a window manager sends when the user clicks the window's close button.
  async requestClose() {
    if (!(await this.desktop.xWindow('close', windowTitle))) throw new Error('no window to close');
  }

  windowShown() {
    return this.desktop.xWindow('wait', windowTitle, '0');
  }

  kill() {
    if (this.running) this.child.kill('SIGKILL');
    return this.exited;
  }
}

// The number of distinct colours in an image, or in a region of it ("800x500+0+0"): a blank window has one
// or two.
export async function colourCount(file, region = null) {
  const crop = region ? ['-crop', region, '+repage'] : [];
  const { stdout } = await run('convert', [file, ...crop, '-format', '%k', 'info:']);
  return Number(stdout.trim());
}

// The colour of one pixel of a screenshot as #rrggbb.
export async function pixel(file, x, y) {
  const { stdout } = await run('convert', [file, '-format', `%[hex:p{${x},${y}}]`, 'info:']);
  return `#${stdout.trim().slice(0, 6).toLowerCase()}`;
}

export const exists = (file) => existsSync(file);
