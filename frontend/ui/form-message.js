import { html, setMarkup } from './markup.js';

// Puts one message paragraph into a form's message area, replacing any earlier one: an error by default, or
// a success ("success").
export function showFormMessage(area, text, kind = 'error') {
  const classes = kind === 'success' ? 'form-message success' : 'form-message';
  setMarkup(area, html`<p class="${classes}">${text}</p>`);
}
