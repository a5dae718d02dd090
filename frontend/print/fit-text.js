// Text that would run past its box on a printed sheet: the box's type is made smaller until the text fits,
// never below the smallest type the sheets print; what still does not fit is cut at the box's edge. The
// boxes are sized in millimetres, so the fit found on screen holds on paper and in the PDF.
//
// A box takes part when it carries the attribute data-fit. Its size is measured, so the sheet must be in the
// document and shown; a sheet that is not (one made only to be shared) is measured in a hidden place.
//
// The shared PDFs are set by Chromium from the fit WebKit found. Chromium keeps the fraction of a pixel of
// a line's height that WebKit rounds down, and its type runs a little wider: a text that only just fits in
// the window would lose its last line or word there. So a fitted box's lines are made a whole number of
// pixels high, the same in both, and its text is measured a little wider than it is.

export const smallestType = 6;

// A quarter pixel of type is the step; one step more is taken once the text had to shrink, so the rounding
// of another renderer (the printer's, the PDF's) cannot push it over the edge again.
const step = 0.25;

const overflows = (box) => box.scrollWidth > box.clientWidth || box.scrollHeight > box.clientHeight;

// The box's line height as a share of its type, or null when its lines take the height of their font.
function lineRatio(box) {
  const { lineHeight, fontSize } = getComputedStyle(box);
  return lineHeight.endsWith('px') ? parseFloat(lineHeight) / parseFloat(fontSize) : null;
}

function setType(box, size, ratio) {
  box.style.fontSize = `${size}px`;
  if (ratio !== null) box.style.lineHeight = `${Math.floor(ratio * size + 1e-6)}px`;
}

function fitBox(box) {
  const own = parseFloat(getComputedStyle(box).fontSize);
  const ratio = lineRatio(box);
  setType(box, own, ratio);
  if (!overflows(box)) return;
  setType(box, smallestType, ratio);
  if (overflows(box)) return;
  let fits = smallestType;
  let tooBig = own;
  while (tooBig - fits > step) {
    const middle = (fits + tooBig) / 2;
    setType(box, middle, ratio);
    if (overflows(box)) tooBig = middle;
    else fits = middle;
  }
  setType(box, Math.max(smallestType, fits - step), ratio);
}

// The box measured with its letters a little further apart than they print.
function measuredWider(box) {
  const spacing = box.style.letterSpacing;
  box.style.letterSpacing = '0.03em';
  try {
    fitBox(box);
  } finally {
    box.style.letterSpacing = spacing;
  }
}

// Boxes are fitted in document order, so a box that holds others (a table's frame) is fitted before the
// boxes inside it.
function fitBoxes(root) {
  for (const box of root.querySelectorAll('[data-fit]')) measuredWider(box);
}

// Fits every box under `root`, an element in the document or not.
export function fitText(root) {
  if (root.isConnected) {
    fitBoxes(root);
    return;
  }
  const place = document.createElement('div');
  place.style.cssText = 'position:fixed;left:0;top:0;visibility:hidden;pointer-events:none;contain:layout';
  const next = root.nextSibling;
  const parent = root.parentNode;
  place.append(root);
  document.body.append(place);
  try {
    fitBoxes(root);
  } finally {
    if (parent) parent.insertBefore(root, next);
    else root.remove();
    place.remove();
  }
}
