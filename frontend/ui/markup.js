// Markup that is safe by construction. `html` is a tag for template literals: its literal parts are the
// developer's markup, and every value put into it is escaped unless it is itself safe markup (made by
// `html`, or a fixed text marked with `trusted`). Only this module writes markup into the page.
//
//   setMarkup(row, html`<td>${job.customerName}</td><td>${statusBadge(job.status)}</td>`);
//
// Values: safe markup stays as it is; a list puts its items one after the other, each by these rules;
// null and undefined give nothing; numbers, booleans and big integers give their text; anything else
// (texts, objects, symbols) gives its text, escaped. Use values only between tags or inside quoted
// attribute values (`title="${text}"`), never as an unquoted attribute value, a tag or attribute name, or
// inside a script or style element.

const htmlEscapes = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#039;' };

// Every value from the user or the database goes through this before it becomes markup. The argument must
// be a text; `html` is the caller that converts other values.
export function escapeHtml(text) {
  return text.replace(/[&<>"']/g, (character) => htmlEscapes[character]);
}

// Only markup made here is safe: the map holds every value this module handed out, with its text, so no
// object from elsewhere (parsed JSON, a forged prototype) can pass for one.
const markupTexts = new WeakMap();

class SafeMarkup {
  constructor(text) {
    markupTexts.set(this, text);
    Object.freeze(this);
  }

  toString() {
    return markupTexts.get(this);
  }

  // `markup + text` would make a plain text of it, which would then be shown as text: markup is joined
  // with `html` instead.
  [Symbol.toPrimitive](hint) {
    if (hint !== 'string') throw new TypeError('Markup is joined with html`${a}${b}`, not with +');
    return markupTexts.get(this);
  }
}

// A fixed text of the program's own that is already markup (an icon's shapes, an entity). Never for a value
// that comes from the user, the database or a file.
export function trusted(text) {
  if (typeof text !== 'string') throw new TypeError('trusted() takes a fixed text of markup');
  return new SafeMarkup(text);
}

function textOf(value) {
  try {
    return String(value);
  } catch {
    // An object without a way to become text (no prototype, a throwing toString).
    return Object.prototype.toString.call(value);
  }
}

function markupOf(value) {
  if (markupTexts.has(value)) return markupTexts.get(value);
  if (value === null || value === undefined) return '';
  if (Array.isArray(value)) return value.map(markupOf).join('');
  if (typeof value === 'number' || typeof value === 'boolean' || typeof value === 'bigint') return String(value);
  return escapeHtml(textOf(value));
}

export function html(strings, ...values) {
  // A template's literal parts come as a frozen list with its raw texts; a text passed as `html(text)`
  // would otherwise be taken for markup.
  if (!Array.isArray(strings) || !Array.isArray(strings.raw) || !Object.isFrozen(strings))
    throw new TypeError('html is a template tag: write html`<p>${value}</p>`');
  let text = strings[0];
  values.forEach((value, index) => {
    text += markupOf(value) + strings[index + 1];
  });
  return new SafeMarkup(text);
}

// Replaces an element's content with markup; a plain text is shown as text.
export function setMarkup(element, markup) {
  element.innerHTML = markupOf(markup);
}

// Inserts markup at a position of insertAdjacentHTML ("beforeend", "afterend", ...); a plain text is
// inserted as text.
export function insertMarkup(element, position, markup) {
  element.insertAdjacentHTML(position, markupOf(markup));
}

// A badge for a value of one of the fixed value sets (job status, priority, payment status). The value also
// names the badge's colour class; a restored or older database may hold anything there, so only the
// characters a class name of these sets can have are kept in the attribute.
export function statusBadge(value) {
  const text = String(value ?? '');
  const colourClass = text.replace(/[^A-Za-z0-9_-]/g, '');
  const classes = colourClass ? `badge ${colourClass}` : 'badge';
  return html`<span class="${classes}">${text.replace('_', ' ')}</span>`;
}

// Each line of a multi-value text (a purchase's serial numbers) as a figure, which a table never breaks,
// the figures kept on their lines in the text and shown set apart by blanks.
export function figureLines(text) {
  const lines = String(text ?? '')
    .split(/\r?\n/)
    .filter((line) => line.trim() !== '');
  return lines.map((line, index) => html`${index ? '\n' : ''}<span class="figure">${line}</span>`);
}
