// The in-page question dialog; the browser's own dialogs are never used. The dialog is appended to the body
// and the workspace panels move it into the view.

function element(tag, attributes = {}, text = '') {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, value);
  if (text) node.textContent = text;
  return node;
}

// Resolves with "yes", or with the typed text when a text field is asked for, when the user continues;
// with null when the user cancels or closes the dialog.
export function askUser(message, withTextField = false) {
  return new Promise((resolve) => {
    const backdrop = element('div', { class: 'modal-backdrop' });
    const dialog = element('section', {
      class: 'job-modal workspace-question',
      role: 'dialog',
      'aria-label': 'Confirm action',
    });
    const header = element('div', { class: 'modal-header' });
    const close = element('button', { class: 'icon-button', type: 'button', 'aria-label': 'Close' }, '×');
    header.append(element('h2', {}, 'Confirm action'), close);

    const body = element('div', { class: 'modal-body' });
    // Set as text, never parsed: the message may hold whatever the user or the database wrote.
    body.append(element('p', { class: 'workspace-question-message' }, String(message)));
    let input = null;
    if (withTextField) {
      const label = element('label', {}, 'Enter confirmation');
      input = element('input', { 'aria-label': 'Enter confirmation' });
      label.append(input);
      body.append(label);
    }
    const actions = element('div', { class: 'actions' });
    const continueButton = element('button', { class: 'button', type: 'button', 'data-continue': '' }, 'Continue');
    const cancelButton = element('button', { class: 'button secondary', type: 'button', 'data-cancel': '' }, 'Cancel');
    actions.append(continueButton, cancelButton);
    body.append(actions);
    dialog.append(header, body);
    backdrop.append(dialog);

    const answer = (value) => {
      backdrop.remove();
      resolve(value);
    };
    continueButton.addEventListener('click', () => answer(input ? input.value : 'yes'));
    cancelButton.addEventListener('click', () => answer(null));
    close.addEventListener('click', () => answer(null));
    document.body.append(backdrop);
  });
}

// True when the user continues.
export async function confirmAction(message) {
  return (await askUser(message)) !== null;
}

// The text exactly as typed (the caller decides about blanks), or null when cancelled.
export function promptText(message) {
  return askUser(message, true);
}
