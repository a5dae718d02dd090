import { forgetHeldLists } from './held-lists.js';
import { keepPageInAddress } from './reload.js';
import { pageEntry } from './registry.js';
import { startDrawing } from './stale-replies.js';
import { state } from './state.js';

// Shows a page; every change of page puts the page left behind on the back stack unless `push` is false.
export function navigate(pageId, push = true) {
  pageFunction(pageId);
  if (push && pageId !== state.currentPage) state.pageHistory.push(state.currentPage);
  switchPage(pageId);
}

// Shows a page without touching the back stack, drawn by its own function, or by `draw` when the screen
// draws it with arguments of its own (the purchase register opening an entry to edit). The promise of a
// page that renders after awaiting data is handed back; its failures are the page's own.
export function switchPage(pageId, draw = undefined) {
  const show = pageFunction(pageId);
  state.currentPage = pageId;
  keepPageInAddress(pageId);
  forgetHeldLists();
  startDrawing();
  return (draw ?? show)();
}

// The function that draws a page; an unknown page id is a programming error.
export function pageFunction(pageId) {
  const page = pageEntry(pageId);
  if (!page) throw new Error(`There is no page "${pageId}"`);
  return page.show;
}
