import { html, insertMarkup, setMarkup } from './markup.js';

// A long list drawn a slice at a time: the first slice at once, the next whenever the end of what is drawn
// comes near the visible part of the view. A shop with tens of thousands of records then opens and filters
// as fast as one with a few hundred, and every record is still reachable by scrolling.
//   const list = sliceList(container, { marker: html`<tr data-more-rows><td></td></tr>` });
//   list.show(records, (record) => markup);   // draws from the top
// The marker is an element of the container's kind carrying data-more-rows; it stands at the end while more
// is left.
export function sliceList(container, { marker, size = 60 }) {
  let records = [];
  let markupOf = () => '';
  let drawn = 0;
  const observer = new IntersectionObserver(
    (seen) => {
      if (seen.some((entry) => entry.isIntersecting)) drawMore();
    },
    { root: document.getElementById('view'), rootMargin: '0px 0px 600px 0px' },
  );

  function nextSlice() {
    const slice = records.slice(drawn, drawn + size);
    drawn += slice.length;
    return html`${slice.map(markupOf)}${drawn < records.length ? marker : ''}`;
  }

  function watchMarker() {
    observer.disconnect();
    const end = container.querySelector('[data-more-rows]');
    if (end) observer.observe(end);
  }

  function drawMore() {
    const end = container.querySelector('[data-more-rows]');
    if (!end || !container.isConnected) return observer.disconnect();
    insertMarkup(end, 'beforebegin', nextSlice());
    end.remove();
    watchMarker();
  }

  return {
    show(list, markup) {
      records = list;
      markupOf = markup;
      drawn = 0;
      setMarkup(container, nextSlice());
      watchMarker();
    },
  };
}

// The page draws a frame before the next stretch starts (a task queued at once would often run first); a
// page not on show draws none, so the next stretch starts after a short wait at most.
const nextTask = () =>
  new Promise((resolve) => {
    requestAnimationFrame(() => setTimeout(resolve, 0));
    setTimeout(resolve, 50);
  });

// The clock is read once every so many records: read for each of a large shop's 50,000 purchases, it took
// more than half of the item master's pass over them (40-52 ms against 16-38 in the window).
const recordsPerClockRead = 256;

// Calls `visit` on every record in order, handing the page's main thread back between stretches of about
// `budgetMs`, so that a pass over tens of thousands of records lets the page draw and answer input on the way.
export async function visitInSlices(records, visit, { budgetMs = 40, pause = nextTask } = {}) {
  let stretchStart = performance.now();
  for (let index = 0; index < records.length; index += 1) {
    visit(records[index]);
    if ((index + 1) % recordsPerClockRead === 0 && performance.now() - stretchStart > budgetMs) {
      await pause();
      stretchStart = performance.now();
    }
  }
}
