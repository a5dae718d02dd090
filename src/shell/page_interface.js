// The page-side interface of the desktop shell, defined before any page script runs. This file is one
// function expression, which a host takes as a value (`const install = <this file>`) and calls with its
// transport: a function that sends one request text and resolves with the reply text ({"ok":value} or
// {"error":value}), or for a long reply with an async iterable of the text's pieces, which rejects with the
// error text if the reply fails midway. A long list may come cut into slices, one per line
// (src/shell/README.md, "The bridge's protocol"). The desktop shell and the browser-test harness use the
// same file with different transports.
(function installOrvoShell(transport) {
  'use strict';

  const callbacks = new Map();
  let nextCallbackId = 1;
  // Event name to a map from event id to the callback id of its handler.
  const listeners = new Map();
  let nextEventId = 1;

  function transformCallback(callback) {
    if (typeof callback !== 'function') throw new TypeError('A callback must be a function');
    const id = nextCallbackId++;
    callbacks.set(id, callback);
    return id;
  }

  function unregisterCallback(id) {
    callbacks.delete(id);
  }

  function runCallback(id, data) {
    callbacks.get(id)?.(data);
  }

  const validEventName = (event) => typeof event === 'string' && /^[A-Za-z0-9\-/:_]+$/.test(event);

  function listen(args) {
    const { event, handler } = args ?? {};
    if (!validEventName(event)) throw 'Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`';
    if (!callbacks.has(handler)) throw 'Event handler is not a registered callback';
    const eventId = nextEventId++;
    if (!listeners.has(event)) listeners.set(event, new Map());
    listeners.get(event).set(eventId, handler);
    return eventId;
  }

  function unregisterListener(event, eventId) {
    const handlers = listeners.get(event);
    const handler = handlers?.get(eventId);
    if (handler === undefined) return;
    handlers.delete(eventId);
    unregisterCallback(handler);
  }

  // Called by the host for every event of the back end; returns how many listeners it reached. A failing
  // handler does not keep the event from the others; its exception is reported afterwards.
  function emit(event, payload) {
    const handlers = [...(listeners.get(event) ?? [])];
    for (const [eventId, handler] of handlers) {
      try {
        runCallback(handler, { event, id: eventId, payload });
      } catch (error) {
        setTimeout(() => {
          throw error;
        });
      }
    }
    return handlers.length;
  }

  // Parsing a list of tens of megabytes at once would stop the page's drawing for longer than a frame
  // may wait; between slices the page draws and answers input.
  const sliceBudgetMs = 40;
  // Between slices the page draws a frame before the next slice starts: a task queued at once would often
  // run first. A page not on show draws no frames, so the next slice starts after a short wait at most.
  const nextTask = () =>
    new Promise((resolve) => {
      requestAnimationFrame(() => setTimeout(resolve, 0));
      setTimeout(resolve, 50);
    });

  // The reply arrives whole, as one text, or as an async iterable of its pieces in order, cut anywhere: each
  // piece's complete lines are parsed as it comes, while the next one is on its way. The budget counts the
  // parsing only, since the page draws anyway while it waits for a piece.
  async function parseReply(arrived) {
    let reply;
    let rest = '';
    let busyMs = 0;
    const take = (line) => {
      if (reply === undefined) reply = JSON.parse(line);
      else for (const element of JSON.parse(line)) reply.ok.push(element);
    };
    for await (const piece of typeof arrived === 'string' ? [arrived] : arrived) {
      // Only the new piece is searched: a long reply of one line would otherwise be scanned again and again.
      const firstEnd = piece.indexOf('\n');
      if (firstEnd < 0) {
        rest += piece;
        continue;
      }
      const text = rest + piece;
      let start = 0;
      for (let end = rest.length + firstEnd; end >= 0; end = text.indexOf('\n', start)) {
        const began = performance.now();
        take(text.slice(start, end));
        start = end + 1;
        busyMs += performance.now() - began;
        if (busyMs > sliceBudgetMs) {
          await nextTask();
          busyMs = 0;
        }
      }
      rest = text.slice(start);
    }
    take(rest);
    return reply;
  }

  async function invoke(command, args = {}, options = undefined) {
    void options;
    if (command === 'plugin:event|listen') return listen(args);
    if (command === 'plugin:event|unlisten') return unregisterListener(args?.event, args?.eventId) ?? null;
    const reply = await parseReply(await transport(JSON.stringify({ cmd: command, args: args ?? {} })));
    if (Object.prototype.hasOwnProperty.call(reply, 'ok')) return reply.ok;
    throw reply.error;
  }

  Object.defineProperty(window, '__ORVO_SHELL__', {
    value: Object.freeze({ invoke, transformCallback, unregisterCallback, unregisterListener, emit }),
    enumerable: false,
    writable: false,
    configurable: false,
  });
});
