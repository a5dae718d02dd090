// The desktop shell's transport for the page-side interface. The script message handler lives in a
// separate script world that only the application's own top-level page receives; the page reaches it
// through document events, each carrying one text: "<id>\n<request>" out, "<id>\n<reply>" back. A long
// reply comes back in pieces ("<id>+\n<piece>" while more follow, "<id>\n<piece>" for the last, "<id>!\n
// <error>" when it fails midway), and its request resolves at the first piece with the pieces to come.
(function worldTransport() {
  'use strict';
  const pending = new Map();
  let nextId = 1;

  // The pieces of one long reply, in order, as they arrive; throws the error that ends it early.
  function pieceReader() {
    const arrived = [];
    let wake = () => {};
    async function* pieces() {
      for (;;) {
        while (!arrived.length) await new Promise((resolve) => (wake = resolve));
        const { text, last, failure } = arrived.shift();
        if (failure !== undefined) throw failure;
        yield text;
        if (last) return;
      }
    }
    const put = (entry) => {
      arrived.push(entry);
      wake();
    };
    return { pieces: pieces(), put };
  }

  document.addEventListener('orvo-bridge-reply', (event) => {
    const text = String(event.detail);
    const split = text.indexOf('\n');
    const head = text.slice(0, split);
    const mark = head.at(-1);
    const id = Number(mark === '+' || mark === '!' ? head.slice(0, -1) : head);
    const waiting = pending.get(id);
    if (!waiting) return;
    const body = text.slice(split + 1);
    if (!waiting.reader && mark !== '+') {
      pending.delete(id);
      waiting.resolve(body);
      return;
    }
    if (!waiting.reader) {
      waiting.reader = pieceReader();
      waiting.resolve(waiting.reader.pieces);
    }
    if (mark !== '+') pending.delete(id);
    waiting.reader.put(mark === '!' ? { failure: body } : { text: body, last: mark !== '+' });
  });
  return (request) =>
    new Promise((resolve) => {
      const id = nextId++;
      pending.set(id, { resolve, reader: null });
      document.dispatchEvent(new CustomEvent('orvo-bridge-request', { detail: `${id}\n${request}` }));
    });
})()
