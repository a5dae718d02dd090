// What the owner typed and has not saved. A field counts once the owner has typed in it and its value differs
// from the one it held before: typing a letter and taking it back again leaves nothing to lose, and values
// the page fills in itself (a suggestion, a computed total) never count on their own. A screen that keeps
// its fields after saving them says so with `typingSaved`.
//
// A choice the owner applies with a button of its own (a job's status and its "Update status") counts the
// same way once changed: its select carries `data-unapplied-choice` with the words the question uses for it.

import { confirmAction } from './dialogs.js';

export const leaveQuestion = 'Leave this page? What you typed is not saved.';

// Fields that take text, and the choices applied by a button; check boxes, other choices and the page's
// hidden stores are not typing, and nor is what only narrows what a page shows: a search field, or any field
// of a search form (a report's period).
const typingFields = [
  'textarea',
  'input:not([type])',
  ...['text', 'tel', 'email', 'number', 'date', 'url', 'password'].map((type) => `input[type='${type}']`),
  'select[data-unapplied-choice]',
]
  .map((field) => `${field}:not([role=search] *)`)
  .join(',');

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

// What the field showed when it was drawn: a select's marked option, a text field's own value.
const drawnValue = (field) =>
  field instanceof HTMLSelectElement
    ? ([...field.options].find((option) => option.defaultSelected) ?? field.options[0])?.value
    : field.defaultValue;

const changed = (field) => typed.has(field) && field.value !== (valueBefore.get(field) ?? drawnValue(field));

// The fields of `root` whose typing is unsaved; `leaveOut` excludes the fields inside matching elements.
const unsavedFields = (root, leaveOut) =>
  root
    ? [...root.querySelectorAll(typingFields)].filter(
        (field) => changed(field) && !(leaveOut && field.closest(leaveOut)),
      )
    : [];

// Whether `root` holds a field with unsaved typing; `leaveOut` excludes the fields inside matching elements.
export function hasUnsavedTyping(root, leaveOut = undefined) {
  return unsavedFields(root, leaveOut).length > 0;
}

// The fields of `root` hold what was saved: only typing after this counts.
export function typingSaved(root) {
  for (const field of root.querySelectorAll(typingFields)) {
    valueBefore.set(field, field.value);
    typed.delete(field);
  }
}

// The question before leaving: about the typing when there is any, else about the first unapplied choice.
function questionAbout(fields) {
  const choice = fields.every((field) => field.matches('select')) ? fields[0].dataset.unappliedChoice : '';
  return choice ? `Leave this page? ${choice}` : leaveQuestion;
}

// Runs `leave` at once when nothing typed in `root` would be lost, else once the owner agrees to lose it.
export function leaveWhenAgreed(root, leaveOut, leave) {
  const fields = unsavedFields(root, leaveOut);
  if (fields.length === 0) {
    leave();
    return;
  }
  confirmAction(questionAbout(fields)).then((agreed) => {
    if (agreed) leave();
  });
}

export function installTypingWatch() {
  document.addEventListener('focusin', rememberValue, true);
  document.addEventListener('input', noteTyping, true);
  document.addEventListener('change', noteTyping, true);
}
