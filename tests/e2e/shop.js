// A registered shop for the browser tests of the frame: the page opens on the dashboard inside the frame.

import { openApp } from './harness.js';

export const owner = {
  ownerName: 'Ravi Kumar',
  firmName: 'Sai Mobile Care',
  address: 'MG Road, Kochi',
  phone: '9876543210',
  username: 'owner',
  password: '',
  gstEnabled: false,
};

// options.settings: setting key to value, saved after the registration; other options go to openApp.
export async function openShop(t, options = {}) {
  const { settings = {}, ...appOptions } = options;
  const app = await openApp(t, {
    ...appOptions,
    seed: async (call) => {
      const registered = await call('register_owner', { request: owner });
      if (registered.error) throw new Error(registered.error);
      const entries = Object.entries(settings).map(([key, value]) => ({ key, value }));
      if (entries.length) {
        const saved = await call('save_settings', { settings: entries });
        if (saved.error) throw new Error(saved.error);
      }
    },
  });
  if (appOptions.load !== false) await pageLoaded(app.page);
  return app;
}

// Resolves once the frame is drawn and its page has loaded (no loading text left in the view), so what a test
// then puts into the view stays.
export const pageLoaded = (page) => page.waitForSelector('.app-shell #view:not(:has(> .loading))');

// Imports a module of the page as its own instance (its state is not the running page's) into
// window[name], for tests that call the page's functions directly.
export function importModule(page, path, name) {
  return page.evaluate(
    async ([file, key]) => {
      window[key] = await import(file);
    },
    [path, name],
  );
}

// Resolves once the page has run what it queued: mutation observers and zero-delay timers.
export const settle = (page) => page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 0)));

// The notice that an action shows: [kind, text]. It is caught as it is put up: an earlier notice's timer
// may take it down again at once.
export async function noticeAfter(app, action) {
  await app.page.evaluate(() => {
    const area = document.getElementById('notice');
    area?.replaceChildren();
    window.__nextNotice = new Promise((resolve) => {
      new MutationObserver((_, observer) => {
        const shown = area.querySelector('.notice');
        if (!shown) return;
        observer.disconnect();
        resolve([shown.classList.contains('error') ? 'error' : 'success', shown.textContent]);
      }).observe(area, { childList: true });
    });
  });
  await action();
  return app.page.evaluate(() => window.__nextNotice);
}

// Text of an element, or null when there is none.
export const textOf = (page, selector) =>
  page.evaluate((css) => document.querySelector(css)?.textContent ?? null, selector);

export const isVisible = (page, selector) =>
  page.evaluate((css) => {
    const element = document.querySelector(css);
    return Boolean(element && element.getClientRects().length && getComputedStyle(element).visibility !== 'hidden');
  }, selector);
