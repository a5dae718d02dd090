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
// pixels high, the same in both, and its text is measured with its letters a little further apart than
// they print.
//
// Each measure after a change lays the sheet out again, so the boxes are read together and written
// together, and written only where they change. A text on one line (a figure, a name) is measured as it is,
// its letters' spacing added to its width, so the sheet's tables are laid out once for all their figures,
// not again with the letters apart; a text that wraps over lines is measured with its letters apart, as its
// lines may break elsewhere. Only the boxes whose text runs past them are searched for their type, all
// together.

const smallestType = 6;

// A quarter pixel of type is the step. A wrapping text that had to shrink takes one step more, so the
// rounding of another renderer (the printer's, the PDF's) cannot push a word onto another line; a text on
// lines of its own has that room in its letters measured apart.
const step = 0.25;

// How much further apart the letters are measured than they print, in em.
const measuredSpacing = 0.03;

const wraps = (style) =>
  style.textWrapMode ? style.textWrapMode !== 'nowrap' : !/^(nowrap|pre)$/.test(style.whiteSpace);

// A box as the style sheet sets it: its type, its line height and that as a share of its type (null when its
// lines take the height of their font), whether its text wraps, its inside padding, and the line height
// written on it before (kept to be put back).
function readType(fit) {
  const { box } = fit;
  const style = getComputedStyle(box);
  const own = parseFloat(style.fontSize);
  Object.assign(fit, {
    own,
    size: own,
    line: style.lineHeight,
    ratio: style.lineHeight.endsWith('px') ? parseFloat(style.lineHeight) / own : null,
    wraps: wraps(style),
    padding: parseFloat(style.paddingLeft) + parseFloat(style.paddingRight),
    writtenLine: box.style.lineHeight,
    spacing: null,
  });
}

const wholeLine = (ratio, size) => `${Math.floor(ratio * size + 1e-6)}px`;

// Lines of a whole number of pixels, written only where the style sheet's are not.
function makeLinesWhole({ box, own, line, ratio }) {
  if (ratio === null) return;
  const whole = wholeLine(ratio, own);
  if (whole !== line) box.style.lineHeight = whole;
}

function setType(fit, size) {
  fit.size = size;
  fit.box.style.fontSize = `${size}px`;
  if (fit.ratio !== null) fit.box.style.lineHeight = wholeLine(fit.ratio, size);
}

function spaceApart(fit) {
  fit.spacing = fit.box.style.letterSpacing;
  fit.box.style.letterSpacing = `${measuredSpacing}em`;
}

function spaceBack(fit) {
  if (fit.spacing !== null) fit.box.style.letterSpacing = fit.spacing;
}

// The lines of the box's text as it is laid out, each as far as its texts reach and with as many letters as
// they hold (a text that runs over several lines counts all its letters on each).
function linesOf(box) {
  const lines = [];
  const texts = document.createTreeWalker(box, NodeFilter.SHOW_TEXT);
  const range = document.createRange();
  while (texts.nextNode()) {
    const letters = texts.currentNode.length;
    range.selectNodeContents(texts.currentNode);
    for (const { top, bottom, left, right, width } of range.getClientRects()) {
      if (width === 0) continue;
      const line = lines.find((other) => top < other.bottom && other.top < bottom);
      if (!line) lines.push({ top, bottom, left, right, letters });
      else
        Object.assign(line, {
          left: Math.min(line.left, left),
          right: Math.max(line.right, right),
          letters: line.letters + letters,
        });
    }
  }
  return lines;
}

// How wide the lines are with their letters apart in `size` type: the widest.
function widthSpacedApart(lines, size) {
  const spacing = measuredSpacing * size;
  return Math.max(0, ...lines.map((line) => line.right - line.left + spacing * line.letters));
}

// Whether the box's text runs past its edge with its letters apart, as it is laid out now: a text set apart
// as it lies, any other from its lines, their spacing added, in the whole pixels the box measures. Also
// kept: by how much its type would scale for the text to meet the box's edge; a wrapping text's height goes
// with the square of its type, as its lines get both lower and fewer.
function runsPast(fit, lines = fit.spacing === null ? linesOf(fit.box) : null) {
  const { box, padding } = fit;
  const wide = lines ? widthSpacedApart(lines, fit.size) + padding : box.scrollWidth;
  const down = box.clientHeight / box.scrollHeight;
  fit.scale = Math.min((box.clientWidth - padding) / (wide - padding), fit.wraps ? Math.sqrt(down) : down);
  return Math.round(wide) > box.clientWidth || box.scrollHeight > box.clientHeight;
}

// What the sheet as laid out tells of the box: whether its text wraps over several lines, to be measured
// with its letters apart, and otherwise whether it runs past its edge.
function readLaidOut(fit) {
  const lines = linesOf(fit.box);
  fit.overLines = fit.wraps && lines.length > 1;
  fit.past = !fit.overLines && runsPast(fit, lines);
}

// The types tried are whole pixels and a step above them. The window makes its fonts afresh for each new size
// of type, which takes far longer than laying the sheet out again, and these sizes recur from one sheet to
// the next. And it spaces the letters of a type by the advances of the nearest whole pixel size: from half a
// pixel above one, its letters stand apart by those of the next size, loose on screen and on paper.
function onStep(size) {
  const whole = Math.floor(size + 1e-6);
  return size - whole < 0.5 - 1e-6 ? whole + Math.floor((size - whole) / step + 1e-6) * step : whole + step;
}

const stepBelow = (size) => onStep(size - step);

// The type to try while none has fitted: the one that scales the text to its box's edge, at least a step
// below the last that ran past, never below the smallest.
const scaledTry = (fit) => Math.max(smallestType, Math.min(stepBelow(fit.tooBig), onStep(fit.size * fit.scale)));

// What is known of a box's type as its search starts: a box that ran past as laid out is too big in its own
// type and is tried in the type that scales it to its edge; a text over several lines is tried in its own
// type first. A wrapping text is measured with its letters apart from here on.
function startSearch(fit) {
  Object.assign(fit, { fits: null, tooBig: fit.past ? fit.own : null });
  fit.next = fit.past ? scaledTry(fit) : fit.own;
  if (fit.wraps) spaceApart(fit);
}

function learn(fit, past) {
  if (past) fit.tooBig = fit.size;
  else fit.fits = fit.size;
}

// The type halfway between the largest that fitted and the smallest that ran past.
const halfway = (fit) => onStep((fit.fits + fit.tooBig) / 2);

// Whether a box's search is over: it fits in its own type, it runs past even the smallest, a text on lines
// of its own has fitted (measured with its letters apart, it keeps the first type that fits), or no step is
// left between a wrapping text's largest type that fitted and its smallest that ran past.
function searched(fit) {
  const { own, fits, tooBig, wraps } = fit;
  if (fits === own || tooBig === smallestType) return true;
  return fits !== null && (!wraps || halfway(fit) <= fits);
}

// While no type has fitted, the one that scales the text to its edge; after that, halfway to the last that
// ran past.
const nextTry = (fit) => (fit.fits === null ? scaledTry(fit) : halfway(fit));

// A wrapping text whose search is over takes a step below its largest type that fitted, unless that is its
// own; any other box keeps the type it was last tried in.
function settle(fit) {
  if (fit.wraps && fit.fits !== null && fit.fits !== fit.own) setType(fit, Math.max(smallestType, stepBelow(fit.fits)));
}

// Every box searched takes the largest type, in steps, at which its text no longer runs past its edge; a box
// that runs past it even in the smallest type keeps that and is cut. All boxes take each try together.
function search(fits) {
  for (const fit of fits) startSearch(fit);
  let open = fits;
  while (open.length > 0) {
    for (const fit of open) if (fit.next !== fit.size) setType(fit, fit.next);
    for (const fit of open) learn(fit, runsPast(fit));
    open = open.filter((fit) => {
      const done = searched(fit);
      if (done) settle(fit);
      else fit.next = nextTry(fit);
      return !done;
    });
  }
  for (const fit of fits) spaceBack(fit);
}

// The boxes under `root` by how many boxes hold them, outermost first: a box that holds others (a table's
// frame) takes its type before the boxes inside it, whose type follows its own, are measured. Each level is
// read once the one around it has made its lines whole.
function nestingLevels(root) {
  const fitOf = new Map();
  const levels = [];
  for (const box of root.querySelectorAll('[data-fit]')) {
    const holder = fitOf.get(box.parentElement.closest('[data-fit]')) ?? null;
    const fit = { box, holder, depth: holder ? holder.depth + 1 : 0 };
    fitOf.set(box, fit);
    (levels[fit.depth] ??= []).push(fit);
  }
  for (const fits of levels) {
    for (const fit of fits) readType(fit);
    for (const fit of fits) makeLinesWhole(fit);
  }
  return levels;
}

const holderRetyped = ({ holder }) => holder !== null && (holder.size !== holder.own || holderRetyped(holder));

// A box whose holder took a new type is read again in it.
function readAgain(fits) {
  for (const fit of fits) {
    fit.box.style.lineHeight = fit.writtenLine;
    readType(fit);
    makeLinesWhole(fit);
  }
  for (const fit of fits) readLaidOut(fit);
}

// All boxes are read from one layout of the sheet; then, level by level, those that wrap over lines or run
// past their edge are searched for their type.
function fitBoxes(root) {
  const levels = nestingLevels(root);
  for (const fits of levels) for (const fit of fits) readLaidOut(fit);
  for (const fits of levels) {
    readAgain(fits.filter(holderRetyped));
    search(fits.filter((fit) => fit.past || fit.overLines));
  }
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
