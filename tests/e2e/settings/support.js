// What the settings page's browser tests share: opening a sub-page, the stored settings, holding back a
// command's reply, and the notice on show.
import { openShop } from '../shop.js';

export async function storedSettings(app) {
  return Object.fromEntries((await app.call('get_settings')).ok.map(({ key, value }) => [key, value]));
}

// A shop on the given settings sub-page, drawn. options: openShop's.
export async function openSettings(t, pageId, options = {}) {
  const app = await openShop(t, options);
  await showSubPage(app, pageId);
  return app;
}

export async function showSubPage(app, pageId) {
  if (!(await app.page.locator('.settings-page-tabs').count())) await app.page.click('.nav-item[data-page=settings]');
  await app.page.click(`.settings-page-tab[data-page=${pageId}]`);
  await app.page.waitForSelector(`#settings-form[data-section=${pageId}]`);
}

// Holds back the replies of the next requests of a command until released, in the order given:
// `held.release(1)` answers the second one.
export function holdReplies(app, cmd) {
  const call = app.call.bind(app);
  const waiting = [];
  app.call = (name, args) => {
    if (name !== cmd) return call(name, args);
    let release;
    const released = new Promise((resolve) => (release = resolve));
    waiting.push(release);
    return released.then(() => call(name, args));
  };
  return {
    count: () => waiting.length,
    release: (index) => waiting[index](),
    restore: () => (app.call = call),
  };
}

// Waits until the page has sent `count` requests of a command and they are answered.
export async function answered(app, cmd, count = 1) {
  const deadline = Date.now() + 10_000;
  while (Date.now() < deadline) {
    const sent = app.sent(cmd);
    if (sent.length >= count && sent.slice(0, count).every((entry) => entry.reply)) return sent;
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  throw new Error(`the page answered ${app.sent(cmd).length} ${cmd} requests, not ${count}`);
}
