// Print layout documents: JSON texts that place elements on a sheet in millimetres. A document is outside
// input (imported from a file, or restored with a database), so every value is read as an own field of the
// right type, bounded, or replaced by its default; nothing of it reaches markup unchecked.

import { isRecord } from '../domain/json.js';

const own = (record, key) => (Object.hasOwn(record, key) ? record[key] : undefined);

const finiteOr = (value, fallback) => (typeof value === 'number' && Number.isFinite(value) ? value : fallback);

const textOr = (value, fallback) => (typeof value === 'string' ? value : fallback);

const oneOf = (value, allowed, fallback) => (allowed.includes(value) ? value : fallback);

const colourPattern = /^#[0-9a-fA-F]{3,8}$/;

export const isColour = (value) => typeof value === 'string' && colourPattern.test(value);

const colourOr = (value, fallback) => (isColour(value) ? value : fallback);

// A plain font family name, or a list of them: letters, digits, blanks, commas, apostrophes and hyphens.
const fontPattern = /^[A-Za-z0-9 ,'-]{1,64}$/;

export const isFontFamily = (value) => typeof value === 'string' && fontPattern.test(value) && value.trim() !== '';

const defaultTableHeaders = 'No|Description|HSN|Qty|Rate|GST|Total';

// A table shows at least `rows` body rows; more than an A4 sheet can hold would only make every print of
// the document slow.
const maxTableRows = 200;

// The parsed document, or null when the text is not a valid one: JSON of an object whose `elements` is a
// list and whose `width` and `height` are numbers above 0.
export function parseLayout(text) {
  if (typeof text !== 'string') return null;
  let layout;
  try {
    layout = JSON.parse(text);
  } catch {
    return null;
  }
  if (!isRecord(layout) || !Array.isArray(own(layout, 'elements'))) return null;
  const positive = (key) => finiteOr(own(layout, key), 0) > 0;
  return positive('width') && positive('height') ? layout : null;
}

// The sheet of a valid document: its size in millimetres and its orientation.
export function layoutSheet(layout) {
  return {
    width: own(layout, 'width'),
    height: own(layout, 'height'),
    orientation: own(layout, 'orientation') === 'landscape' ? 'landscape' : 'portrait',
  };
}

// The document's name as the Print sub-page shows it, or null when it has none.
export function layoutName(layout) {
  const name = own(layout, 'name');
  return typeof name === 'string' && name.trim() !== '' ? name : null;
}

// Column widths in percent: the document's own when there is a finite number for every header, else equal.
function columnWidths(value, count) {
  const usable = Array.isArray(value) && value.length === count && value.every((width) => Number.isFinite(width));
  return usable ? [...value] : Array(count).fill(100 / count);
}

// One element with every field it is drawn by, each within its bounds or at its default. `id`,
// `rowHeights` and `headerHeight` are kept by documents but never drawn, so they are not read.
export function layoutElement(raw) {
  const element = isRecord(raw) ? raw : {};
  const type = textOr(own(element, 'type'), 'text');
  const field = own(element, 'field');
  const font = own(element, 'font');
  const headers = (textOr(own(element, 'content'), '') || defaultTableHeaders).split('|');
  return {
    type,
    x: finiteOr(own(element, 'x'), 0),
    y: finiteOr(own(element, 'y'), 0),
    w: Math.max(0.2, finiteOr(own(element, 'w'), 10)),
    h: Math.max(0.2, finiteOr(own(element, 'h'), 5)),
    content: textOr(own(element, 'content'), ''),
    field: typeof field === 'string' && field !== '' ? field : null,
    font: isFontFamily(font) ? font : 'Arial',
    fontSize: Math.max(6, finiteOr(own(element, 'fontSize'), 11)),
    style: oneOf(own(element, 'style'), ['regular', 'bold', 'italic'], 'regular'),
    color: colourOr(own(element, 'color'), '#172033'),
    fill: colourOr(own(element, 'fill'), 'transparent'),
    borderColor: colourOr(own(element, 'borderColor'), '#222'),
    borderWidth: Math.max(0, finiteOr(own(element, 'borderWidth'), 1)),
    align: oneOf(own(element, 'align'), ['left', 'center', 'right'], 'left'),
    rows: Math.min(maxTableRows, Math.max(0, Math.floor(finiteOr(own(element, 'rows'), 5)))),
    horizontalLines: own(element, 'horizontalLines') !== false,
    headers: type === 'table' ? headers : [],
    columnWidths: type === 'table' ? columnWidths(own(element, 'columnWidths'), headers.length) : [],
  };
}

// The document's elements, in drawing order.
export const layoutElements = (layout) => own(layout, 'elements').map(layoutElement);
