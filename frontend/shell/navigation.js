import { renderShell } from './layout.js';
import { isPageId } from './pages.js';
import { routes } from './routes.js';
import { state } from './state.js';

// Shows a page; every change of page puts the page left behind on the back stack unless `push` is false.
export function navigate(pageId, push = true) {
  const show = pageFunction(pageId);
  if (push && pageId !== state.currentPage) state.pageHistory.push(state.currentPage);
  state.currentPage = pageId;
  show();
}

// The function that draws a page. A page may render after awaiting data, so its promise is handed back.
export function pageFunction(pageId) {
  if (Object.hasOwn(routes, pageId)) return routes[pageId];
  if (isPageId(pageId)) return () => renderShell('');
  throw new Error(`There is no page "${pageId}"`);
}
