// Browser-test harness: the built page in Debian's Chromium, with the desktop shell's page-side interface
// injected over a transport to a running orvo-host, so the real page drives the real back end.
//
//   const app = await openApp(t);            // one test's application; closed when the test ends
//   await app.page.waitForSelector('.error-box');
//   app.commands                              // every request the page sent, in order
//   await app.call('get_settings')            // a request straight to the back end: {ok} or {error}
//
// Time zone and locale are pinned for both the browser and the back end.

import { spawn } from 'node:child_process';
import { mkdir, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const build = process.env.ORVO_BUILD_DIR ?? path.join(repo, 'build');

export const paths = {
  repo,
  page: process.env.ORVO_PAGE_DIR ?? path.join(build, 'page'),
  host: process.env.ORVO_HOST ?? path.join(build, 'tests', 'orvo-host'),
  browser: process.env.ORVO_CHROMIUM ?? '/usr/bin/chromium',
  artifacts: path.join(repo, 'test-artifacts', 'e2e'),
};

export const timezone = 'Asia/Kolkata';
export const locale = 'en-IN';
export const identifier = 'com.orvo.calverovessa';
export const origin = 'http://orvo.localhost';

const mimeTypes = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.ico': 'image/vnd.microsoft.icon',
};

// The back end as a child process speaking JSON lines. Events arrive before the reply of the command that
// raised them; `onEvent` runs (and is awaited) before that reply is handed on.
export class BackendHost {
  constructor(dataHome, onEvent = async () => {}) {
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
      },
      stdio: ['pipe', 'pipe', 'pipe'],
    });
    this.process.stderr.on('data', (chunk) => (this.stderr += chunk));
    this.exited = new Promise((resolve) => this.process.on('exit', resolve));
    this.process.on('exit', (code) => {
      for (const { reject } of this.pending.values()) reject(new Error(`orvo-host ended (${code}): ${this.stderr}`));
      this.pending.clear();
    });
    createInterface({ input: this.process.stdout }).on('line', (line) => {
      this.settled = this.settled.then(() => this.#handleLine(line));
    });
  }

  async #handleLine(line) {
    const message = JSON.parse(line);
    if ('event' in message) return this.onEvent(message.event, message.payload);
    const waiting = this.pending.get(message.id);
    this.pending.delete(message.id);
    waiting?.resolve(message);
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

// Serves the built page at `origin`, and the page's sources under /frontend/ for tests that import a module
// of the page on its own (a fresh instance of it, not the one the page runs).
async function routePage(context) {
  await context.route(`${origin}/**`, async (route) => {
    let urlPath = new URL(route.request().url()).pathname;
    if (urlPath === '/') urlPath = '/index.html';
    try {
      // Decoding throws on a malformed escape; that address is answered as missing like any other.
      const file = urlPath.startsWith('/frontend/')
        ? serveFrom(path.join(repo, 'frontend'), urlPath.slice('/frontend'.length))
        : serveFrom(paths.page, urlPath);
      if (!file) throw new Error('outside the page');
      const body = await readFile(file);
      await route.fulfill({
        status: 200,
        body,
        contentType: mimeTypes[path.extname(file)] ?? 'application/octet-stream',
      });
    } catch {
      await route.fulfill({ status: 404, body: 'Not found' });
    }
  });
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
    this.host = new BackendHost(this.dataHome, (event, payload) => this.emitEvent(event, payload));
    await options.seed?.((cmd, args) => this.call(cmd, args));
    this.browser = await chromium.launch({ executablePath: paths.browser, args: ['--disable-gpu'] });
    this.context = await this.browser.newContext({
      locale,
      timezoneId: timezone,
      viewport: options.viewport ?? { width: 800, height: 600 },
    });
    await routePage(this.context);
    await this.context.exposeBinding('__orvoHostTransport', (_source, text, inFlight) => this.#forward(text, inFlight));
    const pageInterface = await readFile(path.join(repo, 'src/shell/page_interface.js'), 'utf8');
    await this.context.addInitScript({ content: `${pageInterface}(${transport});` });
    this.page = await this.context.newPage();
    this.page.on('pageerror', (error) => this.pageErrors.push(error));
    if (options.load !== false) await this.load();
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
