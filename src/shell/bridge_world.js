// Runs in the shell's own script world of the application's top-level page: relays each request of the
// page to the script message handler and hands the reply back. A long reply comes in pieces, made while
// they go: its first answer is "*<id>", a line feed and the first piece, and each further piece is asked
// for by id and comes with "+" before it while more follow, "=" before the last. Each piece goes on to the
// page as it comes, so that the page parses one while the shell makes the next: a piece that more follow
// as an "orvo-bridge-piece" event, "<id>" and a line feed before it; then, as for a whole reply, one
// "orvo-bridge-reply" event with "<id>" before the last piece, or "<id>!" before the error that ends a reply
// whose pieces have begun. Every request thus has exactly one reply event, whatever its length.
(function relayBridgeRequests() {
  'use strict';
  const handler = window.webkit.messageHandlers.orvo;
  const hand = (head, text, kind = 'orvo-bridge-reply') =>
    document.dispatchEvent(new CustomEvent(kind, { detail: `${head}\n${text}` }));

  async function relay(id, first) {
    if (!first.startsWith('*')) return hand(id, first);
    const split = first.indexOf('\n');
    const held = Number(first.slice(1, split));
    let piece = first.slice(split + 1);
    try {
      for (let more = true; more;) {
        // Asked for before this piece goes on, so that the shell hands it over as soon as it is made.
        const next = handler.postMessage(JSON.stringify({ piece: held }));
        hand(id, piece, 'orvo-bridge-piece');
        const answer = await next;
        more = answer.startsWith('+');
        piece = answer.slice(1);
      }
    } catch (error) {
      return hand(`${id}!`, String(error?.message ?? error));
    }
    return hand(id, piece);
  }

  document.addEventListener('orvo-bridge-request', (event) => {
    const text = String(event.detail);
    const split = text.indexOf('\n');
    const id = text.slice(0, split);
    handler.postMessage(text.slice(split + 1)).then(
      (first) => relay(id, first),
      (error) => hand(id, JSON.stringify({ error: String(error?.message ?? error) })),
    );
  });
})();
