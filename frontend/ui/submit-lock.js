const savingText = 'Saving…';

// Guards a form against a second submission while the first is being saved: null when a save is already
// running (ignore the submission), else the function that ends the lock, to be called whatever the outcome.
export function lockSubmit(form) {
  if (form.dataset.saving === 'true') return null;
  form.dataset.saving = 'true';
  const buttons = [...form.querySelectorAll("button[type='submit']")].map((button) => {
    // The button's own nodes, so an icon beside its label comes back too.
    const saved = { button, disabled: button.disabled, content: [...button.childNodes] };
    button.disabled = true;
    button.textContent = savingText;
    return saved;
  });
  return () => {
    delete form.dataset.saving;
    for (const { button, disabled, content } of buttons) {
      button.disabled = disabled;
      // A label the screen changed meanwhile stays.
      if (button.textContent === savingText) button.replaceChildren(...content);
    }
  };
}
