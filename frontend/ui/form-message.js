import { html, setMarkup } from './markup.js';

// Puts one message paragraph into a form's message area, replacing any earlier one.
export function showFormMessage(area, text) {
  setMarkup(area, html`<p class="form-message">${text}</p>`);
}
