// The desktop shell's transport for the page-side interface. The script message handler lives in a
// separate script world that only the application's own top-level page receives; the page reaches it
// through document events, each carrying one text: "<id>\n<request>" out, "<id>\n<reply>" back.
(function worldTransport() {
  'use strict';
  const pending = new Map();
  let nextId = 1;
  document.addEventListener('orvo-bridge-reply', (event) => {
    const text = String(event.detail);
    const split = text.indexOf('\n');
    const id = Number(text.slice(0, split));
    const waiting = pending.get(id);
    if (!waiting) return;
    pending.delete(id);
    waiting(text.slice(split + 1));
  });
  return (request) =>
    new Promise((resolve) => {
      const id = nextId++;
      pending.set(id, resolve);
      document.dispatchEvent(new CustomEvent('orvo-bridge-request', { detail: `${id}\n${request}` }));
    });
})()
