import { isColour, isFontFamily } from './layout-document.js';

// A printed box that clips its text must break its lines in the same places in the window (WebKitGTK), in
// the browser tests (Chromium) and in the PDF (headless Chromium). Each family a sheet names is followed by
// the installed font of the same metrics, so all three resolve one face instead of each its own fallback.
const metricTwins = {
  arial: 'Liberation Sans',
  helvetica: 'Liberation Sans',
  tahoma: 'Liberation Sans',
  'arial narrow': 'Liberation Sans Narrow',
  'times new roman': 'Liberation Serif',
  times: 'Liberation Serif',
  georgia: 'Liberation Serif',
  'courier new': 'Liberation Mono',
  courier: 'Liberation Mono',
  calibri: 'Carlito',
};

// Names passed the font rule, which admits no double quote; one may hold an apostrophe.
const quoted = (family) => `"${family}"`;

const genericFamilies = new Set(['serif', 'sans-serif', 'monospace', 'cursive', 'fantasy', 'system-ui']);

// The fonts of the scripts of India, as the style sheet names them (`--script-fonts`, styles/base.css): a
// sheet's Latin face lacks their letters, and without them each renderer would pick its own fallback.
const scriptFonts = 'var(--script-fonts)';

// The CSS family list for a family name (or a list of names) that passed the font rule: the names, their
// twins, the fonts of the scripts of India, then the generic families named and sans-serif. A name may come
// in single quotes.
export function printFontFamily(font) {
  const names = font
    .split(',')
    .map((name) => name.trim().replace(/^'(.*)'$/, '$1'))
    .filter(Boolean);
  const generic = names.filter((name) => genericFamilies.has(name.toLowerCase())).map((name) => name.toLowerCase());
  const specific = names.filter((name) => !genericFamilies.has(name.toLowerCase()));
  const twins = specific.map((name) => metricTwins[name.toLowerCase()]).filter(Boolean);
  const fallback = twins.length > 0 ? twins : ['Liberation Sans'];
  const families = [...new Set([...specific, ...fallback])].map(quoted);
  return [...families, scriptFonts, ...new Set([...generic, 'sans-serif'])].join(', ');
}

// The print style of the built-in sheets, from the settings: `--print-accent` (a colour), `--print-font`
// (the family list of printFontFamily), `data-logo-size` and `data-header-align`. Layout-rendered sheets
// do not use them.
export function applyPrintStyle(sheet, settings) {
  const accent = isColour(settings.print_accent) ? settings.print_accent : '#4d79d5';
  const font = isFontFamily(settings.print_font) ? settings.print_font : 'Arial';
  sheet.style.setProperty('--print-accent', accent);
  sheet.style.setProperty('--print-font', printFontFamily(font));
  sheet.dataset.logoSize = settings.print_logo_size || 'medium';
  sheet.dataset.headerAlign = settings.print_header_align || 'left';
}
