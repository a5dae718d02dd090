// Drawing a layout document: one sheet of absolutely placed boxes, sized in millimetres, filled from a
// dictionary of field values and a list of item lines.

import { imageSource } from '../domain/image-source.js';
import { html } from '../ui/markup.js';
import { multiline, termsAppendix } from './appendices.js';
import { itemTable } from './item-table.js';
import { layoutElements, layoutSheet, parseLayout } from './layout-document.js';
import { printFontFamily } from './print-style.js';

// A field's value: only the dictionary's own keys are bindings, so a field named "constructor" or
// "__proto__" shows nothing.
const fieldValue = (fields, key) => (key !== null && Object.hasOwn(fields, key) ? String(fields[key] ?? '') : '');

const box = (element) => `left:${element.x}mm;top:${element.y}mm;width:${element.w}mm;height:${element.h}mm`;

// The family comes last: a name may hold an apostrophe, which must not reach into another declaration.
function textStyle(element) {
  const weight = element.style === 'bold' ? 700 : 400;
  const italic = element.style === 'italic' ? ';font-style:italic' : '';
  const align = element.field === 'business.tagline' ? 'center' : element.align;
  return (
    `${box(element)};font-size:${element.fontSize}px;font-weight:${weight}${italic};text-align:${align};` +
    `color:${element.color};background:${element.fill};font-family:${printFontFamily(element.font)}`
  );
}

function drawElement(element, fields, items, compact, sourceOf) {
  const border = `${element.borderWidth}px solid ${element.borderColor}`;
  switch (element.type) {
    case 'line':
      return html`<div class="custom-print-line" style="${`${box(element)};border-top:${border}`}"></div>`;
    case 'vline':
      return html`<div class="custom-print-line" style="${`${box(element)};border-left:${border}`}"></div>`;
    case 'box':
      return html`<div class="custom-print-box" style="${`${box(element)};border:${border};background:${element.fill}`}"></div>`;
    case 'table':
      return html`<div class="custom-print-element" style="${box(element)}">${itemTable(element, items, compact)}</div>`;
    default:
      return drawField(element, fields, sourceOf);
  }
}

function drawField(element, fields, sourceOf) {
  const value = element.field === null ? element.content : fieldValue(fields, element.field);
  if (element.field === 'business.logo') {
    const source = sourceOf(value);
    const image = source ? html`<img src="${source}" alt="Business logo">` : '';
    return html`<div class="custom-print-image custom-print-logo" style="${box(element)}">${image}</div>`;
  }
  if (element.field === 'payment.qr') {
    const source = sourceOf(value);
    if (!source) return '';
    return html`<div class="custom-print-image custom-print-qr" style="${box(element)}"><img src="${source}" alt="Payment QR code"></div>`;
  }
  // A text never draws outside its box: fitText makes its type smaller, then the box cuts what is left.
  return html`<div class="custom-print-text" data-fit="text" style="${textStyle(element)}">${multiline(value)}</div>`;
}

// The sheet of a parsed document and, when the terms are due, the terms page after it.
//   options.compact       compact item rows in every table
//   options.imageSource   what an image value may show as (the image rule unless the preview says otherwise)
//   options.tables        replaces the headers and widths of every table: {headers, columnWidths}
export function drawLayout(layout, fields, items, options = {}) {
  const { compact = false, imageSource: sourceOf = imageSource, tables } = options;
  const sheet = layoutSheet(layout);
  const elements = layoutElements(layout).map((element) =>
    tables && element.type === 'table' ? { ...element, ...tables } : element,
  );
  const drawn = elements.map((element) => drawElement(element, fields, items, compact, sourceOf));
  const style = `width:${sheet.width}mm;height:${sheet.height}mm;--sheet-height:${sheet.height}mm`;
  const page = html`<div class="custom-print-sheet ${sheet.orientation}" style="${style}">${drawn}</div>`;
  const terms = fieldValue(fields, 'document.terms');
  const termsPlaced = elements.some((element) => element.field === 'document.terms');
  return html`${page}${terms && !termsPlaced ? termsAppendix(terms) : ''}`;
}

// The sheet of a document text, or an empty text when the document is invalid.
export function renderLayout(text, fields, items, compact = false) {
  const layout = parseLayout(text);
  return layout ? drawLayout(layout, fields, items, { compact }) : '';
}
