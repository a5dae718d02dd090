// How a screen opens another area's page, dialog or panel without importing it (frontend/README.md lists
// them). The screen that owns it registers its opener from its `install()`; a screen that leads there calls
// it by name, so no import runs between the areas.

const openers = new Map();

export function registerOpener(name, open) {
  if (typeof open !== 'function') throw new TypeError(`registerOpener: "${name}" must be given a function`);
  if (openers.has(name)) throw new TypeError(`registerOpener: "${name}" is registered twice`);
  openers.set(name, open);
}

// Resolves with what the opener returns; rejects when no screen registered one by that name.
export async function openWith(name, ...args) {
  const open = openers.get(name);
  if (!open) throw new Error(`No screen opens "${name}".`);
  return open(...args);
}
