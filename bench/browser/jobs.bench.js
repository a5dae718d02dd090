// The job screens at the large shop: start-up to a drawn dashboard beside dashboard_summary alone, and one
// search to drawn results beside search_jobs alone, for a term many jobs match and for one job number.
//
// Where the time goes: start-up is split into the time from the start of the navigation to the page's first
// request (loading the page's files, which the test harness serves through Playwright), the two start-up
// commands, dashboard_summary, and from its reply to the drawn dashboard, with the page's own script time;
// a search is set beside the same command through the page's bridge, which draws nothing.

import { median, openLargeShop, report, sideBySide } from './harness.js';

// The terms of the back end's own job benchmark: a name about one customer in nine has, and one job number.
const searchTerms = [
  ['common term', 'Customer 1'],
  ['one job number', 'JOB-04242'],
];

// In the page before its own script: the moments the page sends its first request and receives each reply.
const requestProbe = `(() => {
  const marks = { replies: {} };
  window.__requests = marks;
  const send = window.__orvoHostTransport;
  window.__orvoHostTransport = (text, inFlight) => {
    marks.first ??= performance.now();
    const { cmd } = JSON.parse(text);
    return send(text, inFlight).then((reply) => {
      marks.replies[cmd] = performance.now();
      return reply;
    });
  };
})();`;

const shop = await openLargeShop();
try {
  await shop.app.context.addInitScript({ content: requestProbe });
  const split = [];
  const startUp = await sideBySide(
    async () => {
      await shop.page.reload();
      // Milliseconds from the start of the navigation to the first frame that shows the filled dashboard.
      const marks = await shop.timeInPage(async () => {
        const drawn = await window.__bench.until(() => document.getElementById('dashboard-job-count')?.textContent);
        return { drawn, ...window.__requests };
      });
      split.push(marks);
      return marks.drawn;
    },
    () => shop.timeCommand('dashboard_summary'),
  );
  const startUpCommands = await sideBySide(
    async () => {
      await shop.page.reload();
      return shop.timeInPage(async () => {
        const drawn = await window.__bench.until(() => document.getElementById('dashboard-job-count')?.textContent);
        return drawn - window.__requests.first;
      });
    },
    async () =>
      (await shop.timeCommands([['is_registered'], ['get_settings']])) + (await shop.timeCommand('dashboard_summary')),
  );
  const scriptTime = await shop.scriptTime(async () => {
    await shop.page.reload();
    await shop.page.waitForSelector('#dashboard-job-count:not(:empty)', { timeout: 120000 });
  });

  await shop.page.click('.navigation-dock [data-page="search"]');
  await shop.page.waitForSelector('#results tr.job-row', { timeout: 120000 });
  const searches = [];
  for (const [label, term] of searchTerms) {
    const figures = await sideBySide(
      () =>
        shop.timeInPage(async (text) => {
          const input = document.getElementById('search-input');
          const results = document.getElementById('results');
          input.value = text;
          const start = performance.now();
          document.getElementById('search-button').click();
          const drawn = await window.__bench.until(
            () => results.querySelector('tr.job-row') && !results.querySelector('td.empty'),
          );
          return drawn - start;
        }, term),
      () => shop.timeCommand('search_jobs', { term }),
    );
    searches.push({ label: `one search to drawn rows (${label})`, ...figures, goal: 1.3 });
    // The same command through the page's bridge and the harness's transport, drawing nothing: what the
    // transport adds to the command, and what is left for the page's drawing.
    const bridged = await sideBySide(
      () =>
        shop.timeInPage(async (text) => {
          const start = performance.now();
          await window.__ORVO_SHELL__.invoke('search_jobs', { term: text });
          return performance.now() - start;
        }, term),
      () => shop.timeCommand('search_jobs', { term }),
    );
    searches.push({ label: `  search_jobs through the page's bridge (${label})`, ...bridged });
  }

  const part = (from, to) => median(split.map((marks) => to(marks) - from(marks)));
  report([
    { label: 'start-up to the drawn dashboard / dashboard_summary', ...startUp, goal: 1.3 },
    { label: 'first request to the drawn dashboard / 3 commands', ...startUpCommands, goal: 1.3 },
    ...searches,
    {
      label: '  start-up: navigation to the first request',
      value: part(
        () => 0,
        (m) => m.first,
      ),
    },
    {
      label: '  start-up: the two start-up commands',
      value: part(
        (m) => m.first,
        (m) => m.replies.get_settings,
      ),
    },
    {
      label: '  start-up: waiting for dashboard_summary',
      value: part(
        (m) => m.replies.get_settings,
        (m) => m.replies.dashboard_summary,
      ),
    },
    {
      label: '  start-up: its reply to the drawn dashboard',
      value: part(
        (m) => m.replies.dashboard_summary,
        (m) => m.drawn,
      ),
    },
    { label: '  start-up: script time of the page', value: scriptTime },
  ]);
} finally {
  await shop.close();
}
