import { state } from './state.js';

// Page id to page function. Each screen adds its page here.
const routes = {};

export function navigate(pageId, push = true) {
  if (push && pageId !== state.currentPage) state.pageHistory.push(state.currentPage);
  state.currentPage = pageId;
  routes[pageId]();
}
