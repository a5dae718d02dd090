// Runs in the shell's own script world of the application's top-level page: relays each request of the
// page's world to the shell and hands the reply back, asking for a long reply's pieces itself. What each
// side sends and which world may say what: src/shell/README.md, "The bridge's protocol".
(function relayBridgeRequests() {
  'use strict';
  const commands = window.webkit.messageHandlers.orvo;
  // Only this relay asks for pieces: the page's world can make it post to `commands` alone.
  const pieces = window.webkit.messageHandlers['orvo-piece'];
  const hand = (head, text, kind = 'orvo-bridge-reply') =>
    document.dispatchEvent(new CustomEvent(kind, { detail: `${head}\n${text}` }));
  // The shell answers every message with the text of a rejection, which makes no JavaScript value in its
  // process: its replies begin with `{`, `*`, `+` or `=`, and a text that begins otherwise is WebKit's or
  // the shell's refusal (src/shell/README.md, "A request and its reply").
  const answerText = (posted) =>
    posted.then(
      () => {
        throw new Error('The shell answered without a text');
      },
      (error) => String(error?.message ?? error),
    );

  async function relay(id, first) {
    if (!first.startsWith('*')) return hand(id, first);
    const split = first.indexOf('\n');
    const held = Number(first.slice(1, split));
    let piece = first.slice(split + 1);
    try {
      for (let more = true; more;) {
        // Asked for before this piece goes on, so that the shell hands it over as soon as it is made.
        const next = answerText(pieces.postMessage(JSON.stringify({ piece: held }))).then((text) => {
          if (!/^[+=]/.test(text)) throw new Error(text);
          return text;
        });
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
    answerText(commands.postMessage(text.slice(split + 1))).then(
      (first) => (/^[{*]/.test(first) ? relay(id, first) : hand(id, JSON.stringify({ error: first }))),
      (error) => hand(id, JSON.stringify({ error: String(error.message) })),
    );
  });
})();
