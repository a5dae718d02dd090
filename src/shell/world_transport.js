// The desktop shell's transport for the page-side interface: one expression, whose value is the transport.
// The script message handlers live in a separate script world that only the application's own top-level
// page receives; the page reaches it through document events, the page's half of the bridge's protocol
// (src/shell/README.md). A long reply's request resolves at its first piece, with the pieces to come.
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

  const arrival = (event) => {
    const text = String(event.detail);
    const split = text.indexOf('\n');
    const head = text.slice(0, split);
    const failed = head.endsWith('!');
    const id = Number(failed ? head.slice(0, -1) : head);
    return { id, failed, waiting: pending.get(id), body: text.slice(split + 1) };
  };

  document.addEventListener('orvo-bridge-piece', (event) => {
    const { waiting, body } = arrival(event);
    if (!waiting) return;
    if (!waiting.reader) {
      waiting.reader = pieceReader();
      waiting.resolve(waiting.reader.pieces);
    }
    waiting.reader.put({ text: body, last: false });
  });

  document.addEventListener('orvo-bridge-reply', (event) => {
    const { id, failed, waiting, body } = arrival(event);
    if (!waiting) return;
    pending.delete(id);
    if (!waiting.reader) waiting.resolve(body);
    else waiting.reader.put(failed ? { failure: body } : { text: body, last: true });
  });
  return (request) =>
    new Promise((resolve) => {
      const id = nextId++;
      pending.set(id, { resolve, reader: null });
      document.dispatchEvent(new CustomEvent('orvo-bridge-request', { detail: `${id}\n${request}` }));
    });
})();
