// What the owner typed and has not saved. A field counts once the owner has typed in it and its value differs
// from the one it held before: typing a letter and taking it back again leaves nothing to lose, and values
// the page fills in itself (a suggestion, a computed total) never count on their own. A screen that keeps
// its fields after saving them says so with `typingSaved`.

import { confirmAction } from './dialogs.js';

export const leaveQuestion = 'Leave this page? What you typed is not saved.';

// Fields that take text; check boxes, choices and the page's hidden stores are not typing.
const typingFields = [
  'textarea',
  'input:not([type])',
  ...['text', 'search', 'tel', 'email', 'number', 'date', 'url', 'password'].map((type) => `input[type='${type}']`),
].join(',');

// The value each field held before the owner first typed in it, and the fields typed in since.
const valueBefore = new WeakMap();
const typed = new WeakSet();

function rememberValue(event) {
  const field = event.target;
  if (field instanceof Element && field.matches(typingFields) && !valueBefore.has(field))
    valueBefore.set(field, field.value);
}

function noteTyping(event) {
  if (event.isTrusted && event.target instanceof Element && event.target.matches(typingFields)) typed.add(event.target);
}

const changed = (field) => typed.has(field) && field.value !== (valueBefore.get(field) ?? field.defaultValue);

// Whether `root` holds a field with unsaved typing; `leaveOut` excludes the fields inside matching elements.
export function hasUnsavedTyping(root, leaveOut = undefined) {
  if (!root) return false;
  return [...root.querySelectorAll(typingFields)].some(
    (field) => changed(field) && !(leaveOut && field.closest(leaveOut)),
  );
}

// The fields of `root` hold what was saved: only typing after this counts.
export function typingSaved(root) {
  for (const field of root.querySelectorAll(typingFields)) {
    valueBefore.set(field, field.value);
    typed.delete(field);
  }
}

// Runs `leave` at once when nothing typed in `root` would be lost, else once the owner agrees to lose it.
export function leaveWhenAgreed(root, leaveOut, leave) {
  if (!hasUnsavedTyping(root, leaveOut)) {
    leave();
    return;
  }
  confirmAction(leaveQuestion).then((agreed) => {
    if (agreed) leave();
  });
}

export function installTypingWatch() {
  document.addEventListener('focusin', rememberValue, true);
  document.addEventListener('input', noteTyping, true);
  document.addEventListener('change', noteTyping, true);
}
