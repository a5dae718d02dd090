// Browser-test harness: the built page in Debian's Chromium, with the desktop shell's page-side interface
// injected over a transport to a running orvo-host, so the real page drives the real back end.
//
//   const app = await openApp(t);            // one test's application; closed when the test ends
//   await app.page.waitForSelector('.error-box');
//   app.commands                              // every request the page sent, in order
//   await app.call('get_settings')            // a request straight to the back end: {ok} or {error}
//
// Every file is served with the page's Content-Security-Policy header, as the desktop shell serves it.
//
// Time zone and locale are pinned for both the browser and the back end. Every wait of the browser's grows
// with the machine's slowness (see `bound`).

import { execFile, spawn } from 'node:child_process';
import { rmSync } from 'node:fs';
import { mkdir, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { availableParallelism, loadavg, tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { chromium } from 'playwright-core';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const build = process.env.ORVO_BUILD_DIR ?? path.join(repo, 'build');

export const paths = {
  repo,
  page: process.env.ORVO_PAGE_DIR ?? path.join(build, 'page'),
  host: process.env.ORVO_HOST ?? path.join(build, 'tests', 'orvo-host'),
  browser: process.env.ORVO_CHROMIUM ?? '/usr/bin/chromium',
  esbuild: process.env.ORVO_ESBUILD ?? 'esbuild',
  artifacts: path.join(repo, 'test-artifacts', 'e2e'),
};

export const timezone = 'Asia/Kolkata';
// The test's own expectations of a day are India's too, whatever the machine's zone.
process.env.TZ = timezone;
export const locale = 'en-IN';
export const identifier = 'com.orvo.calverovessa';
export const origin = 'http://orvo.localhost';

// How much slower than an idle machine this one runs now: the load average per processor this process may
// use, at least 1 and at most 10; ORVO_SLOWNESS sets it instead. The window tests reckon it the same way
// (tests/desktop/view_driver.hpp), so a wait grows with a busy machine instead of failing on it.
export function slowness() {
  const set = Number(process.env.ORVO_SLOWNESS);
  if (set > 0) return set;
  return Math.min(Math.max(loadavg()[0] / availableParallelism(), 1), 10);
}

// A wait's bound on an idle machine, in milliseconds, grown by the machine's slowness when the wait starts.
export const bound = (idle) => Math.round(idle * slowness());

const mimeTypes = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.ico': 'image/vnd.microsoft.icon',
};

// The back end as a child process speaking JSON lines. Events arrive before the reply of the command that
// raised them; `onEvent` runs (and is awaited) before that reply is handed on.
export class BackendHost {
  // `env` adds to or replaces the variables below, e.g. a PATH with stand-in programs first.
  constructor(dataHome, onEvent = async () => {}, env = {}) {
    this.dataHome = dataHome;
    this.onEvent = onEvent;
    this.nextId = 1;
    this.pending = new Map();
    this.settled = Promise.resolve();
    this.stderr = '';
    this.process = spawn(paths.host, [], {
      env: {
        PATH: process.env.PATH,
        HOME: path.join(dataHome, 'home'),
        XDG_DATA_HOME: dataHome,
        TZ: timezone,
        LANG: 'C.UTF-8',
        ...env,
      },
      stdio: ['pipe', 'pipe', 'pipe'],
    });
    this.process.stderr.on('data', (chunk) => (this.stderr += chunk));
    this.exited = new Promise((resolve) => this.process.on('exit', resolve));
    this.process.on('exit', (code) => {
      for (const { reject } of this.pending.values()) reject(new Error(`orvo-host ended (${code}): ${this.stderr}`));
      this.pending.clear();
    });
    // Lines are cut by hand: a reply of tens of megabytes (every purchase of a large shop) arrives in many
    // chunks, and a reader that scans all it holds again for each chunk takes quadratic time over it.
    this.process.stdout.setEncoding('utf8');
    let unfinished = [];
    this.process.stdout.on('data', (chunk) => {
      let start = 0;
      for (let end = chunk.indexOf('\n'); end !== -1; end = chunk.indexOf('\n', start)) {
        const line = unfinished.join('') + chunk.slice(start, end);
        unfinished = [];
        start = end + 1;
        this.settled = this.settled.then(() => this.#handleLine(line));
      }
      if (start < chunk.length) unfinished.push(chunk.slice(start));
    });
  }

  async #handleLine(line) {
    const message = JSON.parse(line);
    if ('event' in message) return this.onEvent(message.event, message.payload);
    // A line the host could not read is answered with "id": null. It answers in the order it was asked, so
    // that line was the oldest request still waiting, which fails now instead of waiting for ever.
    const id = message.id === null ? this.pending.keys().next().value : message.id;
    const waiting = this.pending.get(id);
    this.pending.delete(id);
    if (message.id === null) waiting?.reject(new Error(`orvo-host could not read request ${id}: ${message.error}`));
    else waiting?.resolve(message);
  }

  // Sends one request and resolves with the reply line: {id, ok} or {id, error}.
  request(cmd, args = {}) {
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject });
      this.process.stdin.write(`${JSON.stringify({ id, cmd, args })}\n`);
    });
  }

  async close() {
    this.process.stdin.end();
    await this.exited;
  }
}

// The file under `directory` that a URL path names, or null for one that points outside it.
function serveFrom(directory, urlPath) {
  const file = path.join(directory, decodeURIComponent(urlPath));
  return file.startsWith(directory + path.sep) ? file : null;
}

// The policy of the page's meta element, which the desktop shell also sends as a header with every file.
export async function contentSecurityPolicy(pageDirectory = paths.page) {
  const page = await readFile(path.join(pageDirectory, 'index.html'), 'utf8');
  return /<meta http-equiv="Content-Security-Policy" content="([^"]*)"/.exec(page)[1];
}

// The page bundled with extra screens declared by test modules (paths from the repository), imported before
// the page's start-up runs: served from its own folder, with the built page's other files. One bundle per
// list of screens and test process.
const fixtureApps = new Map();

function fixtureApp(screens) {
  const key = screens.join('\n');
  if (!fixtureApps.has(key)) fixtureApps.set(key, bundleFixtureApp(screens));
  return fixtureApps.get(key);
}

async function bundleFixtureApp(screens) {
  const directory = await mkdtemp(path.join(tmpdir(), 'orvo-e2e-page-'));
  process.on('exit', () => rmSync(directory, { recursive: true, force: true }));
  const imports = [...screens.map((screen) => path.join(repo, screen)), path.join(repo, 'frontend/main.js')];
  const entry = path.join(directory, 'entry.js');
  await writeFile(entry, imports.map((file) => `import ${JSON.stringify(file)};\n`).join(''));
  await promisify(execFile)(paths.esbuild, [
    entry,
    '--bundle',
    '--format=esm',
    '--target=es2020',
    '--log-level=warning',
    `--outdir=${path.join(directory, 'assets')}`,
    '--entry-names=index',
  ]);
  const template = await readFile(path.join(repo, 'frontend/index.html'), 'utf8');
  await writeFile(
    path.join(directory, 'index.html'),
    template.replace('@SCRIPT@', 'index.js').replace('@STYLE@', 'index.css'),
  );
  return directory;
}

// Serves the page at `origin` (the built one, or `pageDirectory` before it), and the page's sources under
// /frontend/ for tests that import a module of the page on its own (a fresh instance of it, not the one
// the page runs).
async function routePage(context, pageDirectory) {
  const policy = await contentSecurityPolicy();
  await context.route(`${origin}/**`, async (route) => {
    let urlPath = new URL(route.request().url()).pathname;
    if (urlPath === '/') urlPath = '/index.html';
    try {
      // Decoding throws on a malformed escape; that address is answered as missing like any other.
      const candidates = urlPath.startsWith('/frontend/')
        ? [serveFrom(path.join(repo, 'frontend'), urlPath.slice('/frontend'.length))]
        : [pageDirectory && serveFrom(pageDirectory, urlPath), serveFrom(paths.page, urlPath)];
      const body = await firstReadable(candidates);
      await route.fulfill({
        status: 200,
        body: body.content,
        contentType: mimeTypes[path.extname(body.file)] ?? 'application/octet-stream',
        headers: { 'Content-Security-Policy': policy },
      });
    } catch {
      await route.fulfill({ status: 404, body: 'Not found' });
    }
  });
}

async function firstReadable(files) {
  for (const file of files.filter(Boolean)) {
    try {
      return { file, content: await readFile(file) };
    } catch {
      // The next place may have it.
    }
  }
  throw new Error('no such file');
}

// The page's transport: every request to the harness's binding, counting those still unanswered.
const transport = `(() => {
  let inFlight = 0;
  return (request) => {
    const sent = window.__orvoHostTransport(request, inFlight);
    inFlight += 1;
    return sent.finally(() => { inFlight -= 1; });
  };
})()`;

// One application for one test: a temporary data folder, its own orvo-host and its own browser.
//   options.prepare(dataHome)  runs before the back end starts, e.g. to make a folder fail
//   options.seed(call)         runs before the page loads, with `call` as below
//   options.viewport           {width, height}, 800 by 600 by default
//   options.load               false to open no page yet (then call app.load())
//   options.screens            test modules that declare extra screens, bundled with the page
//   options.env                variables for the back end (see BackendHost)
//   options.locale             the browser's locale, en-IN by default
export async function openApp(t, options = {}) {
  const dataHome = await mkdtemp(path.join(tmpdir(), 'orvo-e2e-'));
  await options.prepare?.(dataHome);
  const app = new App(dataHome);
  t.after(() => app.close());
  await app.start(options);
  return app;
}

class App {
  constructor(dataHome) {
    this.dataHome = dataHome;
    this.dataDir = path.join(dataHome, identifier);
    this.commands = [];
    this.events = [];
    this.pageErrors = [];
  }

  async start(options) {
    this.env = options.env;
    this.#startHost();
    await options.seed?.((cmd, args) => this.call(cmd, args));
    this.browser = await chromium.launch({ executablePath: paths.browser, args: ['--disable-gpu'] });
    this.context = await this.browser.newContext({
      locale: options.locale ?? locale,
      timezoneId: timezone,
      viewport: options.viewport ?? { width: 800, height: 600 },
    });
    // Playwright's own bound for every action, wait and navigation is 30 seconds.
    this.context.setDefaultTimeout(bound(30_000));
    await routePage(this.context, options.screens && (await fixtureApp(options.screens)));
    await this.context.exposeBinding('__orvoHostTransport', (_source, text, inFlight) => this.#forward(text, inFlight));
    const pageInterface = await readFile(path.join(repo, 'src/shell/page_interface.js'), 'utf8');
    // The interface's file is one expression: the installer, called with the transport.
    await this.context.addInitScript({ content: `{\nconst install =\n${pageInterface}\ninstall(${transport});\n}` });
    this.page = await this.context.newPage();
    this.page.on('pageerror', (error) => this.pageErrors.push(error));
    if (options.load !== false) await this.load();
  }

  #startHost() {
    this.host = new BackendHost(this.dataHome, (event, payload) => this.emitEvent(event, payload), this.env);
  }

  // Ends the back end and starts it again on the same data folder, then loads the page again: what the
  // owner sees after closing and opening the program.
  async restart() {
    await this.host.close();
    this.#startHost();
    await this.load();
  }

  // Loads the page, which runs its start-up.
  async load() {
    await this.page.goto(`${origin}/index.html`);
  }

  // `inFlight` counts the page's requests still waiting for their reply when this one was sent.
  async #forward(text, inFlight) {
    const request = JSON.parse(text);
    const entry = { cmd: request.cmd, args: request.args, inFlight };
    this.commands.push(entry);
    entry.reply = await this.call(request.cmd, request.args);
    return JSON.stringify(entry.reply);
  }

  // A request straight to the back end, not through the page.
  async call(cmd, args = {}) {
    const { id, ...reply } = await this.host.request(cmd, args);
    void id;
    return reply;
  }

  // Hands an event to the page's listeners, as the desktop shell does.
  async emitEvent(event, payload) {
    this.events.push({ event, payload });
    if (!this.page) return;
    await this.page
      .evaluate(([name, value]) => window.__ORVO_SHELL__?.emit(name, value), [event, payload])
      .catch(() => {});
  }

  // The requests the page sent for one command.
  sent(cmd) {
    return this.commands.filter((entry) => entry.cmd === cmd);
  }

  async screenshot(name) {
    await mkdir(paths.artifacts, { recursive: true });
    const file = path.join(paths.artifacts, `${name}.png`);
    await this.page.screenshot({ path: file });
    return file;
  }

  async close() {
    await this.browser?.close();
    await this.host?.close();
    await rm(this.dataHome, { recursive: true, force: true });
  }
}

// Makes `folder` unusable as a folder, also for root: a regular file stands where it should be.
export async function blockFolder(folder) {
  await mkdir(path.dirname(folder), { recursive: true });
  await writeFile(folder, 'not a folder');
}
