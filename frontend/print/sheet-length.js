import { lengthInMm } from './print-paper.js';

// A roll has no length of its own: it is cut where the sheet ends. The sheet is measured as it prints, at
// the paper's printable width, so its page is one page of exactly that length in every engine.

const mmPerPx = 25.4 / 96;

// The height in millimetres of `sheet` (in the document) laid out `widthMm` wide. A copy of it is laid out
// hidden beside it, under the same parents, so every rule that styles the sheet styles the copy.
function sheetLengthMm(sheet, widthMm) {
  const copy = sheet.cloneNode(true);
  copy.style.width = `${widthMm}mm`;
  copy.style.maxWidth = 'none';
  const place = document.createElement('div');
  place.style.cssText = 'position:absolute;left:-10000px;top:0;visibility:hidden;pointer-events:none';
  place.append(copy);
  sheet.after(place);
  try {
    return copy.getBoundingClientRect().height * mmPerPx;
  } finally {
    place.remove();
  }
}

// Rounding in the engine that prints (points, device pixels) must never push the last line onto a page of
// its own: the page is this much longer than the sheet.
const slackMm = 0.5;

// The CSS page size of a roll `widthMm` wide holding `sheet` whole, with the page margin `margin` (a CSS
// length) on every side.
export function rollPageSize(sheet, widthMm, margin) {
  const marginMm = lengthInMm(margin) ?? 0;
  const length = sheetLengthMm(sheet, widthMm - 2 * marginMm) + 2 * marginMm + slackMm;
  return `${widthMm}mm ${Math.ceil(length * 10) / 10}mm`;
}
