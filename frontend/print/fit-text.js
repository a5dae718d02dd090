// Text that would run past its box on a printed sheet: the box's type is made smaller until the text fits,
// never below the smallest type the sheets print; what still does not fit is cut at the box's edge. The
// boxes are sized in millimetres, so the fit found on screen holds on paper and in the PDF.
//
// A box takes part when it carries the attribute data-fit. Its size is measured, so the sheet must be in the
// document and shown; a sheet that is not (one made only to be shared) is measured in a hidden place.

export const smallestType = 6;

// A quarter pixel of type is the step; one step more is taken once the text had to shrink, so the rounding
// of another renderer (the printer's, the PDF's) cannot push it over the edge again.
const step = 0.25;

const overflows = (box) => box.scrollWidth > box.clientWidth || box.scrollHeight > box.clientHeight;

function fitBox(box) {
  if (!overflows(box)) return;
  const own = parseFloat(getComputedStyle(box).fontSize);
  box.style.fontSize = `${smallestType}px`;
  if (overflows(box)) return;
  let fits = smallestType;
  let tooBig = own;
  while (tooBig - fits > step) {
    const middle = (fits + tooBig) / 2;
    box.style.fontSize = `${middle}px`;
    if (overflows(box)) tooBig = middle;
    else fits = middle;
  }
  box.style.fontSize = `${Math.max(smallestType, fits - step)}px`;
}

// Boxes are fitted in document order, so a box that holds others (a table's frame) is fitted before the
// boxes inside it.
function fitBoxes(root) {
  for (const box of root.querySelectorAll('[data-fit]')) fitBox(box);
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
