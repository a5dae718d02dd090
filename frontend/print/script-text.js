// Text in the scripts of India on a printed sheet. Their vowel signs above and below a letter and their
// stacked consonants reach further from the line than Latin letters do, while a sheet's line height is set
// for its Latin face: in a box fitted to its lines (fit-text.js) they would be cut at its edge. Each run of
// such letters is marked, and the style sheet gives it the height of its own face (print.css), so a box
// measures the line a customer's name takes as it measures any other.

import { html } from '../ui/markup.js';

// Devanagari, Bengali, Gurmukhi, Gujarati, Odia, Tamil, Telugu, Kannada and Malayalam lie in one range of
// blocks; the joiners shape their conjuncts. The words of one run stay one run across their spaces.
const letters = '[\\u0900-\\u0D7F\\u200C\\u200D]+';
const scriptRun = new RegExp(`${letters}(?:[ \\u00A0]+${letters})*`, 'g');

// The text as markup, each run of those letters in a span of the class script-text.
export function scriptText(text) {
  const parts = [];
  let end = 0;
  for (const run of text.matchAll(scriptRun)) {
    parts.push(text.slice(end, run.index), html`<span class="script-text">${run[0]}</span>`);
    end = run.index + run[0].length;
  }
  parts.push(text.slice(end));
  return html`${parts}`;
}
