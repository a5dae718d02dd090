// The rules for replies that arrive late. A page function, a tab or a list asks whether what it started
// is still what the user looks at before it draws a reply:
//
//   const showing = pageShowing();          // at the start of the page function
//   const loads = latestOnly(showing);      // the page's list: newest load wins, while the page is on show
//   async function load() {
//     const ticket = loads.next();
//     const rows = await api.invoices();
//     if (!ticket.current()) return;         // a newer load started, or the page is gone: drop the reply
//     ...
//   }
//
// A guard is anything with `current()` (a page token or a ticket), or an element, which is current while it
// is in the document.

import { state } from './state.js';

// Counts the drawings of pages: the frame starts one each time it shows a page (navigate, switchPage and
// the refresh that draws a page again).
let drawings = 0;

export function startDrawing() {
  drawings += 1;
}

// The token of the page on show: current until the frame draws a page again (this one or another) or the
// page id on show changes. Asking twice during one drawing gives the same answer, so a dialog may ask too.
export function pageShowing() {
  const drawing = drawings;
  const page = state.currentPage;
  return { current: () => drawing === drawings && page === state.currentPage };
}

function isCurrent(guard) {
  return typeof guard.current === 'function' ? guard.current() : guard.isConnected;
}

// A sequence of requests of which only the newest counts: `next()` gives the ticket of a new request,
// current while no later ticket was taken and every guard it was made with is current.
export function latestOnly(...guards) {
  for (const guard of guards) {
    const usable = guard && (typeof guard.current === 'function' || typeof guard.isConnected === 'boolean');
    if (!usable) throw new TypeError('latestOnly takes page tokens, tickets or elements');
  }
  let latest = 0;
  return {
    next() {
      latest += 1;
      const number = latest;
      return { current: () => number === latest && guards.every(isCurrent) };
    },
  };
}
