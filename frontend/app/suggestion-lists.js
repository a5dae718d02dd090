// A text field's suggestion list (its datalist: item names, customers, vendors) shows while the owner types
// in the field or clicks it, and goes once an entry is taken or the field is left. The browser does not tell
// the page whether a list is on show, so the page follows those steps; and WebKit's list does not close on
// Escape by itself, so Escape closes it by taking the focus out of the field and giving it back.

const opened = new WeakSet();

const hasList = (target) => target instanceof HTMLInputElement && target.list !== null;

// Typing opens the list; an entry taken from it comes as an input event of another kind and closes it.
function noteInput(event) {
  if (!hasList(event.target)) return;
  const typed = event.isTrusted && event instanceof InputEvent && event.inputType !== 'insertReplacementText';
  if (typed) opened.add(event.target);
  else opened.delete(event.target);
}

function noteClick(event) {
  if (event.isTrusted && hasList(event.target)) opened.add(event.target);
}

function noteClosed(event) {
  opened.delete(event.target);
}

// Whether the list has entries for the field's text, as WebKit chooses them: every entry for an empty field,
// else those that hold the text, ignoring case.
function offersEntries(field) {
  const text = field.value.toLowerCase();
  return [...field.list.options].some(
    (option) =>
      option.value !== '' &&
      (text === '' || option.value.toLowerCase().includes(text) || option.label.toLowerCase().includes(text)),
  );
}

// Closes the suggestion list of the field that has the focus, when it is on show; tells whether it was.
export function closeSuggestionList() {
  const field = document.activeElement;
  if (!hasList(field) || !opened.has(field) || !offersEntries(field)) return false;
  opened.delete(field);
  field.blur();
  field.focus();
  return true;
}

export function installSuggestionWatch() {
  document.addEventListener('input', noteInput, true);
  document.addEventListener('click', noteClick, true);
  document.addEventListener('change', noteClosed, true);
  document.addEventListener('focusout', noteClosed, true);
}
