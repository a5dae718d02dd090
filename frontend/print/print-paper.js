// The paper a print goes on, read from the page's print rules as a browser would cascade them. Chromium
// takes it from the rules itself; WebKitGTK does not, so the window's print operation is told it.

const mmPer = { mm: 1, cm: 10, in: 25.4, pt: 25.4 / 72, pc: 25.4 / 6, px: 25.4 / 96, q: 0.25 };

// A CSS length in millimetres, or null for anything else ("auto", percentages, nonsense).
export function lengthInMm(text) {
  const found = /^(-?\d*\.?\d+)([a-z]*)$/i.exec(String(text ?? '').trim());
  if (!found) return null;
  const value = Number(found[1]);
  const unit = found[2].toLowerCase();
  if (unit === '') return value === 0 ? 0 : null;
  return unit in mmPer ? value * mmPer[unit] : null;
}

// Portrait sizes of the named papers a page rule may give.
const namedPapers = {
  a3: [297, 420],
  a4: [210, 297],
  a5: [148, 210],
  b4: [250, 353],
  b5: [176, 250],
  letter: [215.9, 279.4],
  legal: [215.9, 355.6],
  ledger: [279.4, 431.8],
};

// The page's width and height in millimetres from the value of a `size` descriptor ("A5 landscape",
// "80mm 200mm", "210mm"), or null when it names no size ("auto", "landscape" alone, nonsense).
export function pageSizeInMm(text) {
  const words = String(text ?? '')
    .trim()
    .toLowerCase()
    .split(/\s+/)
    .filter(Boolean);
  const orientation = words.find((word) => word === 'portrait' || word === 'landscape');
  const rest = words.filter((word) => word !== orientation);
  let size = null;
  if (rest.length === 1 && namedPapers[rest[0]]) size = [...namedPapers[rest[0]]];
  else if (rest.length === 1 || rest.length === 2) {
    const lengths = rest.map(lengthInMm);
    if (lengths.every((length) => length !== null && length > 0))
      size = lengths.length === 1 ? [lengths[0], lengths[0]] : lengths;
  }
  if (!size) return null;
  if (orientation) {
    const [short, long] = [Math.min(...size), Math.max(...size)];
    size = orientation === 'landscape' ? [long, short] : [short, long];
  }
  return { width: size[0], height: size[1] };
}

const marginSides = ['margin-top', 'margin-right', 'margin-bottom', 'margin-left'];

// The paper of a print from its page rules, each { name, important(property), value(property) } in the
// page's order: the rules without a page name apply (the page names no printed sheet); for each
// descriptor an important declaration beats a normal one, then the later rule wins. { width, height,
// margins: [top, right, bottom, left] } in millimetres, or null when no rule gives a size. A margin no rule
// gives is 0.
export function printPaper(rules) {
  const applying = rules.filter((rule) => rule.name === '');
  const valueOf = (property) => {
    let best = null;
    for (const rule of applying) {
      const value = rule.value(property);
      const important = rule.important(property);
      if (value && (!best || important || !best.important)) best = { important, value };
    }
    return best?.value ?? '';
  };
  const size = pageSizeInMm(valueOf('size'));
  if (!size) return null;
  const margins = marginSides.map((side) => Math.max(0, lengthInMm(valueOf(side)) ?? 0));
  return { ...size, margins };
}

// The style sheets' rules, walking into the @media blocks that print.
function printingRules(document) {
  const rulesOf = (list) =>
    [...list].flatMap((rule) =>
      rule.media && rule.cssRules && /\b(print|all)\b/.test(rule.media.mediaText) ? rulesOf(rule.cssRules) : [rule],
    );
  return [...document.styleSheets].flatMap((sheet) => {
    try {
      return rulesOf(sheet.cssRules);
    } catch {
      return [];
    }
  });
}

const isPageRule = (rule) => rule.constructor?.name === 'CSSPageRule' || rule.type === 6;

// The page rules of a document in the shape printPaper reads.
export function documentPageRules(document) {
  return printingRules(document)
    .filter(isPageRule)
    .map((rule) => ({
      name: rule.selectorText.trim(),
      value: (property) => rule.style.getPropertyValue(property),
      important: (property) => rule.style.getPropertyPriority(property) === 'important',
    }));
}
