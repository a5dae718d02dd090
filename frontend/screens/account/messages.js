import { escapeHtml } from '../../shell/utils.js';

// Puts one message paragraph into the screen's message area, replacing any earlier one.
export function showFormMessage(area, text) {
  area.innerHTML = `<p class="form-message">${escapeHtml(text)}</p>`;
}

// Runs the form's submission with its submit button disabled, so a double click sends one request.
export async function whileSubmitting(form, submission) {
  const button = form.querySelector('[type=submit]');
  if (button.disabled) return;
  button.disabled = true;
  try {
    await submission();
  } finally {
    button.disabled = false;
  }
}
