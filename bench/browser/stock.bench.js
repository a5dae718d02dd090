// The purchase register and the item master at the large shop (50,000 purchases) and at a tenth of it:
// navigation to the drawn page beside the commands it waits for, and the script time of one filter
// keystroke. Run with `node bench/browser/stock.bench.js` after `cmake --build build`.

import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { openLargeShop, report, sideBySide } from './harness.js';

const run = promisify(execFile);

// Opens a page from the navigation and resolves with the milliseconds until `ready` holds on a frame of the
// new drawing (the view of the page left behind is marked, so its elements do not count).
const timeNavigation = (shop, pageId, ready) =>
  shop.timeInPage(
    async ([page, selector]) => {
      document.getElementById('view')?.setAttribute('data-bench-old', '');
      const start = performance.now();
      document.querySelector(`[data-page="${page}"]`).click();
      const fresh = `#view:not([data-bench-old]) ${selector}`;
      return (await window.__bench.until(() => document.querySelector(fresh))) - start;
    },
    [pageId, ready],
  );

// The same command sent by the page through its bridge, drawing nothing: what the transport itself costs.
const timeBridge = (shop, command) =>
  shop.timeInPage(async (cmd) => {
    const start = performance.now();
    await window.__ORVO_SHELL__.invoke(cmd);
    return performance.now() - start;
  }, command);

// Script time of typing one character into a filter field, until the page has drawn the result, and the
// longest task of those keystrokes. Long tasks are reported late, so those of what came before are let in
// and dropped first.
async function keystroke(shop, field, character) {
  await shop.page.locator(field).fill('');
  await shop.page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 200))));
  await shop.longestTask();
  const figures = [];
  for (let round = 0; round < 5; round += 1) {
    await shop.page.locator(field).fill('');
    await shop.page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 50)));
    figures.push(
      await shop.scriptTime(async () => {
        await shop.page.locator(field).press(character);
        await shop.page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
      }),
    );
  }
  return { figures, longest: await shop.longestTask() };
}

// `rounds` of each side-by-side figure: at 50,000 purchases one page load of the list takes tens of seconds.
async function measure(label, rounds, reshape) {
  const shop = await openLargeShop({ reshape, settings: { gst_enabled: 'true', business_gstin: '32ABCDE1234F1Z5' } });
  try {
    const purchases = (await shop.app.call('list_purchases')).ok.length;
    // The register opens from the purchase entry's link; each round starts there once the entry's item
    // suggestions have loaded, so their reads do not run beside the register's.
    const timeRegister = async () => {
      await timeNavigation(shop, 'purchases', '#purchase-model-form');
      await shop.page.waitForSelector("[data-purchase='item'][data-item-suggestions='true']", { timeout: 600000 });
      return timeNavigation(shop, 'purchase-register', '#purchase-list [data-edit-purchase]');
    };
    const register = await sideBySide(timeRegister, () => shop.timeCommand('list_purchases'), rounds);
    const bridge = await sideBySide(timeRegister, () => timeBridge(shop, 'list_purchases'), rounds);
    const registerKey = await keystroke(shop, '#item-search', 'a');
    const items = await sideBySide(
      () => timeNavigation(shop, 'items', '.item-master-list-entry'),
      () =>
        shop
          .timeCommands([['get_settings']])
          .then(async (first) => first + (await shop.timeCommands([['list_item_master'], ['list_purchases']]))),
      rounds,
    );
    const itemsKey = await keystroke(shop, '#item-master-search', 'a');
    report([
      { label: `${label}: register drawn (${purchases} purchases)`, ...register, goal: 3 },
      { label: `${label}: register drawn, beside the page's own call`, ...bridge },
      { label: `${label}: item master drawn`, ...items, goal: 3 },
      { label: `${label}: register keystroke, script`, value: median(registerKey.figures), limit: 16.7 },
      { label: `${label}: register keystroke, longest task`, value: registerKey.longest, limit: 50 },
      { label: `${label}: item master keystroke, script`, value: median(itemsKey.figures), limit: 16.7 },
      { label: `${label}: item master keystroke, longest task`, value: itemsKey.longest, limit: 50 },
    ]);
    return { register, registerKey };
  } finally {
    await shop.close();
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];

const tenth = await measure('5,000', 3, (database) =>
  run('sqlite3', [database, 'DELETE FROM purchases WHERE id > 5000; VACUUM;']),
);
const whole = await measure('50,000', 2);
report([
  {
    label: 'growth 5,000 → 50,000: register drawn',
    value: median(whole.register.page) / median(tenth.register.page),
    unit: 'x',
  },
  {
    label: 'growth 5,000 → 50,000: register keystroke',
    value: median(whole.registerKey.figures) / median(tenth.registerKey.figures),
    unit: 'x',
  },
]);
