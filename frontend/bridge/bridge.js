// The page's only road to the back end: the page-side interface that the desktop shell (or the browser-test
// harness) defines before any page script runs.

const shellInterface = () => globalThis.__ORVO_SHELL__;

// False when the page runs outside the desktop shell, for example opened as a plain file.
export function hasShellBridge() {
  return shellInterface() !== undefined;
}

const watchers = [];

// `watcher`(command name) is called when a command is sent and again when it settles, whatever its outcome.
export function watchCommands(watcher) {
  watchers.push(watcher);
}

const tell = (command) => {
  for (const watcher of watchers) watcher(command);
};

// Resolves with the command's JSON reply; rejects with its error value, which for the application's own
// commands is always the error text.
export function invoke(command, args = {}, options = undefined) {
  const shell = shellInterface();
  if (!shell) return Promise.reject(new Error('The desktop shell is not available'));
  tell(command);
  const reply = shell.invoke(command, args, options);
  reply.then(
    () => tell(command),
    () => tell(command),
  );
  return reply;
}

// Resolves with the function that ends the subscription. The handler receives {event, id, payload}.
export async function listen(event, handler) {
  const shell = shellInterface();
  if (!shell) throw new Error('The desktop shell is not available');
  const handlerId = shell.transformCallback(handler);
  const eventId = await invoke('plugin:event|listen', { event, target: { kind: 'Any' }, handler: handlerId });
  return () => unlisten(event, eventId);
}

export async function unlisten(event, eventId) {
  shellInterface()?.unregisterListener(event, eventId);
  return invoke('plugin:event|unlisten', { event, eventId });
}
