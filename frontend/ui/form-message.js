import { html, setMarkup } from './markup.js';

// Puts one message paragraph (a text, or markup made with `html`) into a form's message area, replacing any
// earlier one: an error by default, or a success ("success"). The area is scrolled into view: a message
// below the fold of a long page would change nothing the owner sees.
export function showFormMessage(area, message, kind = 'error') {
  const classes = kind === 'success' ? 'form-message success' : 'form-message';
  setMarkup(area, html`<p class="${classes}">${message}</p>`);
  area.scrollIntoView({ block: 'nearest' });
}
