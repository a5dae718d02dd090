// Browser benchmarks: the built page in Debian's Chromium against orvo-host on the large shop's database
// (100,000 jobs, 50,000 purchases, 50,000 invoices), each figure of the page beside the commands it calls,
// measured in the same run and interleaved, so the ratio holds on a busy machine.
//
//   const shop = await openLargeShop();                     // registered, on the dashboard
//   const page = await shop.timeInPage(async () => {        // runs in the page; returns milliseconds
//     const start = performance.now();
//     document.querySelector('[data-page="items"]').click();
//     await window.__bench.until(() => document.querySelector('#item-table tbody tr'));
//     return performance.now() - start;
//   });
//   const command = await shop.timeCommand('list_item_master');
//   report([{ label: 'item master drawn', page: [...], command: [...], goal: 3 }]);
//   await shop.close();
//
// Run with `node bench/browser/<name>.bench.js` after building (`cmake --build build`).

import { execFile } from 'node:child_process';
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';
import { openApp, paths, identifier } from '../../tests/e2e/harness.js';
import { owner } from '../../tests/e2e/shop.js';

const run = promisify(execFile);
const build = process.env.ORVO_BUILD_DIR ?? path.join(paths.repo, 'build');
const makeLargeShop = path.join(build, 'bench', 'make_large_shop');

// In the page before its own script: `until` resolves at the first animation frame on which the predicate
// holds (so what it waits for has been laid out and is about to be painted), and every long task is kept.
const pageProbe = `(() => {
  const longTasks = [];
  try {
    new PerformanceObserver((list) => { for (const entry of list.getEntries()) longTasks.push(entry.duration); })
      .observe({ type: 'longtask', buffered: true });
  } catch {}
  window.__bench = {
    longTasks,
    until(predicate, timeout = 120000) {
      const started = performance.now();
      return new Promise((resolve, reject) => {
        const look = () => {
          let ready = false;
          try { ready = Boolean(predicate()); } catch {}
          if (ready) return resolve(performance.now());
          if (performance.now() - started > timeout) return reject(new Error('the page never got ready'));
          requestAnimationFrame(look);
        };
        look();
      });
    },
  };
})();`;

// Opens the page on a fresh copy of the large shop, registered as the browser tests' owner.
//   options.viewport   {width, height}, 1280 by 800 by default
//   options.settings   setting key to value, saved before the page loads
//   options.reshape    async (working database path) run on the copy before the back end starts, e.g. to
//                      keep a tenth of its purchases
export async function openLargeShop(options = {}) {
  const cleanups = [];
  const context = { after: (cleanup) => cleanups.push(cleanup) };
  const app = await openApp(context, {
    viewport: options.viewport ?? { width: 1280, height: 800 },
    load: false,
    prepare: async (dataHome) => {
      const appData = path.join(dataHome, identifier);
      await mkdir(appData, { recursive: true });
      await run(makeLargeShop, [appData], { maxBuffer: 1 << 20 });
      await options.reshape?.(path.join(appData, 'zarn_data', 'zarn.db'));
    },
    seed: async (call) => {
      const registered = await call('register_owner', { request: owner });
      if (registered.error) throw new Error(registered.error);
      const entries = Object.entries(options.settings ?? {}).map(([key, value]) => ({ key, value }));
      if (entries.length) await call('save_settings', { settings: entries });
    },
  });
  await app.context.addInitScript({ content: pageProbe });
  await app.load();
  await app.page.waitForSelector('.app-shell', { timeout: 120000 });
  return new LargeShop(app, cleanups);
}

class LargeShop {
  constructor(app, cleanups) {
    this.app = app;
    this.page = app.page;
    this.cleanups = cleanups;
  }

  // Milliseconds of one command sent straight to the back end, as the page's bridge would send it.
  async timeCommand(cmd, args = {}) {
    const start = performance.now();
    const reply = await this.app.call(cmd, args);
    const elapsed = performance.now() - start;
    if (reply.error) throw new Error(`${cmd}: ${reply.error}`);
    return elapsed;
  }

  // Milliseconds of several commands sent together, as a page that loads its lists at once sends them.
  async timeCommands(requests) {
    const start = performance.now();
    const replies = await Promise.all(requests.map(([cmd, args]) => this.app.call(cmd, args ?? {})));
    const elapsed = performance.now() - start;
    const failed = replies.find((reply) => reply.error);
    if (failed) throw new Error(failed.error);
    return elapsed;
  }

  // Runs `measure` in the page (a function returning milliseconds, see above) and hands its figure back.
  timeInPage(measure, argument) {
    return this.page.evaluate(measure, argument);
  }

  // Milliseconds of script the page ran during `action` (a node function), from Chromium's own counters.
  async scriptTime(action) {
    const session = await this.page.context().newCDPSession(this.page);
    await session.send('Performance.enable');
    const scriptDuration = async () =>
      (await session.send('Performance.getMetrics')).metrics.find((metric) => metric.name === 'ScriptDuration').value;
    const before = await scriptDuration();
    await action();
    const after = await scriptDuration();
    await session.detach();
    return (after - before) * 1000;
  }

  // The longest task the page ran since the last call, in milliseconds (0 when none took over 50 ms).
  async longestTask() {
    return this.page.evaluate(() => {
      const tasks = window.__bench.longTasks.splice(0);
      return tasks.length ? Math.max(...tasks) : 0;
    });
  }

  async close() {
    for (const cleanup of this.cleanups.reverse()) await cleanup();
  }
}

// Runs `page` and `command` (async functions returning milliseconds) alternately `runs` times, after one
// warm-up of each, and returns both lists of figures.
export async function sideBySide(page, command, runs = 5) {
  await page();
  await command();
  const figures = { page: [], command: [] };
  for (let round = 0; round < runs; round += 1) {
    figures.page.push(await page());
    figures.command.push(await command());
  }
  return figures;
}

export const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

// Prints one line per figure: the page's median beside the command's, their ratio and the goal.
// rows: {label, page: [ms], command: [ms], goal}, or {label, value, unit, limit} for a figure without a pair.
export function report(rows) {
  for (const row of rows) {
    if (row.page) {
      const ratio = median(row.page) / median(row.command);
      const verdict = row.goal ? (ratio <= row.goal ? 'within' : 'OVER') + ` goal ${row.goal}x` : '';
      console.log(
        `${row.label.padEnd(48)} page ${median(row.page).toFixed(1).padStart(8)} ms  ` +
          `commands ${median(row.command).toFixed(1).padStart(8)} ms  ratio ${ratio.toFixed(2)}  ${verdict}`,
      );
    } else {
      const verdict =
        row.limit === undefined ? '' : row.value <= row.limit ? `within ${row.limit}` : `OVER ${row.limit}`;
      console.log(`${row.label.padEnd(48)} ${row.value.toFixed(1).padStart(8)} ${row.unit ?? 'ms'}  ${verdict}`);
    }
  }
}
