// Runs in the shell's own script world of the application's top-level page: relays each request of the
// page to the script message handler and hands the reply back. A long reply comes in pieces: its first
// answer is "*<id>:<pieces>", a line feed and the first piece, and each further piece is asked for by id,
// so that the shell's main loop never makes more than one piece's string at a stretch.
(function relayBridgeRequests() {
  'use strict';
  const handler = window.webkit.messageHandlers.orvo;
  const answer = (id, reply) =>
    document.dispatchEvent(new CustomEvent('orvo-bridge-reply', { detail: `${id}\n${reply}` }));

  async function wholeReply(first) {
    if (!first.startsWith('*')) return first;
    const split = first.indexOf('\n');
    const [held, count] = first.slice(1, split).split(':').map(Number);
    const pieces = [first.slice(split + 1)];
    while (pieces.length < count) pieces.push(await handler.postMessage(JSON.stringify({ piece: held })));
    return pieces.join('');
  }

  document.addEventListener('orvo-bridge-request', (event) => {
    const text = String(event.detail);
    const split = text.indexOf('\n');
    const id = text.slice(0, split);
    handler
      .postMessage(text.slice(split + 1))
      .then(wholeReply)
      .then(
        (reply) => answer(id, reply),
        (error) => answer(id, JSON.stringify({ error: String(error?.message ?? error) })),
      );
  });
})();
