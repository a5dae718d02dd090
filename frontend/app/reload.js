import { showStandingNotice } from '../ui/notices.js';
import { pageEntry } from './registry.js';

// When the page's web process ends, the desktop shell loads the page again on the page it showed, which the
// page keeps as its address's fragment, marked "?reloaded" (src/shell/README.md, "A page that goes away").

const reloadNotice =
  'The window stopped working and had to be reloaded. What you typed and had not saved is lost; everything you saved is kept.';

// The page a load returns to, from its address: after the shell's reload, the page the fragment names when
// there is such a page, else the dashboard; any other load starts as at start, on no page of its own.
export function pageAfterReload({ search, hash }, isPage = (id) => Boolean(pageEntry(id))) {
  if (!new URLSearchParams(search).has('reloaded')) return { reloaded: false, page: null };
  const named = hash.slice(1);
  return { reloaded: true, page: named && isPage(named) ? named : 'dashboard' };
}

// At start: tells the owner when the shell had to reload the page, and answers the page to show after the
// registration and login screens, which come as at any start. The mark goes, so that a later load is no
// reload after an end.
export function takeReload() {
  const reload = globalThis.location ? pageAfterReload(location) : { reloaded: false, page: null };
  if (!reload.reloaded) return reload;
  history.replaceState(history.state, '', location.pathname + location.hash);
  showStandingNotice('reload-notice', reloadNotice);
  return reload;
}

// Keeps the page on show in the address, where the shell's reload finds it. Page ids are plain words.
export function keepPageInAddress(pageId) {
  globalThis.history?.replaceState(history.state, '', `#${pageId}`);
}
