// Runs in the shell's own script world of the application's top-level page: relays each request of the
// page to the script message handler and hands the reply back.
(function relayBridgeRequests() {
  'use strict';
  const handler = window.webkit.messageHandlers.orvo;
  const answer = (id, reply) =>
    document.dispatchEvent(new CustomEvent('orvo-bridge-reply', { detail: `${id}\n${reply}` }));
  document.addEventListener('orvo-bridge-request', (event) => {
    const text = String(event.detail);
    const split = text.indexOf('\n');
    const id = text.slice(0, split);
    handler.postMessage(text.slice(split + 1)).then(
      (reply) => answer(id, reply),
      (error) => answer(id, JSON.stringify({ error: String(error?.message ?? error) })),
    );
  });
})();
