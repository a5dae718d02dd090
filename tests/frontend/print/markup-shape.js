import assert from 'node:assert/strict';

// The elements and attributes a rendered sheet is made of, read back from its markup text. The engine
// writes every attribute value in double quotes and escapes every value it puts into markup, so a tag is
// `<name attr="…" …>` and text holds no `<`, `>` or `"`: anything else in the output means a value made
// markup of its own, and fails here.
const tagPattern = /<(\/?)([a-z][a-z0-9]*)((?:\s+[a-z-]+="[^"<>]*")*)\s*>/gy;
const attributePattern = /\s+([a-z-]+)="([^"]*)"/g;
const textPattern = /[^<>"]*/y;

export function markupShape(markup) {
  const text = String(markup);
  const elements = [];
  let position = 0;
  while (position < text.length) {
    textPattern.lastIndex = position;
    position += textPattern.exec(text)[0].length;
    if (position >= text.length) break;
    tagPattern.lastIndex = position;
    const tag = tagPattern.exec(text);
    assert.ok(tag, `markup the engine did not write at ${position}: ${text.slice(position, position + 80)}`);
    position = tagPattern.lastIndex;
    if (tag[1]) continue;
    const attributes = [...tag[3].matchAll(attributePattern)].map(([, name, value]) => [name, decoded(value)]);
    elements.push({ tag: tag[2], attributes: Object.fromEntries(attributes) });
  }
  return elements;
}

// The same without attribute values: which elements carry which attributes.
export const markupSkeleton = (markup) =>
  markupShape(markup).map(({ tag, attributes }) => `${tag}[${Object.keys(attributes).join(',')}]`);

const entities = { '&lt;': '<', '&gt;': '>', '&quot;': '"', '&#039;': "'", '&amp;': '&' };
const decoded = (text) => text.replace(/&(?:lt|gt|quot|#039|amp);/g, (entity) => entities[entity]);

// The text of the markup with tags taken out and entities read back.
export function markupText(markup) {
  const text = String(markup)
    .replace(/<br>/g, '\n')
    .replace(/<[^>]*>/g, ' ');
  return decoded(text)
    .replace(/[ \t]+/g, ' ')
    .trim();
}
