// What the print tests ask of a sheet in the scripts of India: a name in each script, which scripts a text
// holds, and what a PDF shows of them: the fonts it embeds and the languages fontconfig says they cover,
// its text as poppler and as pdf.js read it, and missing-glyph boxes on its rendered page.

import { execFile } from 'node:child_process';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { getDocument } from 'pdfjs-dist/legacy/build/pdf.mjs';

const run = promisify(execFile);

// Each script with its fontconfig language, its Unicode block and a customer's name written in it.
export const indianScripts = [
  { script: 'Devanagari', lang: 'hi', block: /[\u0900-\u097F]/, name: 'राजेश कुमार' },
  { script: 'Bengali', lang: 'bn', block: /[\u0980-\u09FF]/, name: 'সুব্রত দাস' },
  { script: 'Gurmukhi', lang: 'pa', block: /[\u0A00-\u0A7F]/, name: 'ਗੁਰਪ੍ਰੀਤ ਸਿੰਘ' },
  { script: 'Gujarati', lang: 'gu', block: /[\u0A80-\u0AFF]/, name: 'પ્રિયા પટેલ' },
  { script: 'Odia', lang: 'or', block: /[\u0B00-\u0B7F]/, name: 'ସୁଭାଷ ମହାନ୍ତି' },
  { script: 'Tamil', lang: 'ta', block: /[\u0B80-\u0BFF]/, name: 'முருகன் செல்வம்' },
  { script: 'Telugu', lang: 'te', block: /[\u0C00-\u0C7F]/, name: 'శ్రీనివాస్ రెడ్డి' },
  { script: 'Kannada', lang: 'kn', block: /[\u0C80-\u0CFF]/, name: 'ಪ್ರಕಾಶ್ ಗೌಡ' },
  { script: 'Malayalam', lang: 'ml', block: /[\u0D00-\u0D7F]/, name: 'അനിൽ കുമാർ' },
];

export const scriptsIn = (text) => indianScripts.filter(({ block }) => block.test(text));

// The families of a CSS font list, unquoted.
export const familiesOf = (list) =>
  list
    .split(',')
    .map((family) => family.trim().replace(/^["'](.*)["']$/, '$1'))
    .filter(Boolean);

// The languages fontconfig says a font file covers.
const fileLanguages = new Map();
export async function languagesOf(file) {
  if (!fileLanguages.has(file)) {
    const { stdout } = await run('fc-query', ['--format=%{lang}\\n', file]);
    fileLanguages.set(file, new Set(stdout.trim().split(/[|\n]/)));
  }
  return fileLanguages.get(file);
}

// The installed font files of a family name.
export async function filesOfFamily(family) {
  const { stdout } = await run('fc-list', [`${family}`, 'file', 'family']);
  return stdout
    .split('\n')
    .filter((line) => line.split(': ')[1]?.split(',').includes(family))
    .map((line) => line.split(': ')[0]);
}

let installedByPostscriptName = null;
async function fileOfPostscriptName(name) {
  if (!installedByPostscriptName) {
    const { stdout } = await run('fc-list', ['-f', '%{postscriptname}\\t%{file}\\n']);
    installedByPostscriptName = new Map(stdout.split('\n').map((line) => line.split('\t')));
  }
  return installedByPostscriptName.get(name);
}

// The fonts a PDF uses, as pdffonts lists them: the base name without the subset's tag, whether it is
// embedded, and the installed file of that name with the languages it covers.
export async function pdfFonts(pdf) {
  const { stdout } = await run('pdffonts', [pdf]);
  const rows = stdout.split('\n').slice(2).filter(Boolean);
  return Promise.all(
    rows.map(async (row) => {
      // "name type... encoding emb sub uni object ID": the name is the first field, emb the fourth from the end.
      const fields = row.trim().split(/\s+/);
      const name = fields[0].replace(/^[A-Z]{6}\+/, '');
      const file = await fileOfPostscriptName(name);
      return { name, embedded: fields.at(-5) === 'yes', languages: file ? await languagesOf(file) : new Set() };
    }),
  );
}

// Every page's text as pdf.js, a second PDF reader, extracts it.
export async function pdfjsText(pdf) {
  const data = new Uint8Array(await readFile(pdf));
  const document = await getDocument({ data, verbosity: 0, isEvalSupported: false }).promise;
  const pages = [];
  for (let number = 1; number <= document.numPages; number += 1) {
    const content = await (await document.getPage(number)).getTextContent();
    pages.push(content.items.map((item) => item.str + (item.hasEOL ? '\n' : '')).join(''));
  }
  await document.destroy();
  return pages.join('\n');
}

export const popplerText = async (pdf) => (await run('pdftotext', [pdf, '-'])).stdout;

// A text's letters in order, whatever blanks a reader puts between them.
export const lettersOf = (text) => text.replace(/\s+/g, '');

// Every word pdftotext finds, as its page (from 1) and its box in points from the page's top left corner.
export async function wordBoxes(pdf) {
  const { stdout } = await run('pdftotext', ['-bbox', pdf, '-']);
  const words = [];
  let page = 0;
  const item = /<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">/g;
  for (const match of stdout.matchAll(item)) {
    if (match[1] === undefined) page += 1;
    else words.push({ page, box: match.slice(1, 5).map(Number) });
  }
  return words;
}

// One page in grey at `dpi` dots per inch: {width, height, pixels}, a byte per pixel, 0 for black.
const dpi = 300;
export async function greyPage(pdf, page) {
  const folder = await mkdtemp(path.join(tmpdir(), 'orvo-glyphs-'));
  try {
    const base = path.join(folder, 'page');
    const pageArgs = ['-f', String(page), '-l', String(page), '-singlefile'];
    await run('pdftoppm', ['-gray', '-r', String(dpi), ...pageArgs, pdf, base]);
    const image = await readFile(`${base}.pgm`);
    const header = /^P5\s+(\d+)\s+(\d+)\s+255\s/.exec(image.toString('latin1', 0, 40));
    return { width: Number(header[1]), height: Number(header[2]), pixels: image.subarray(header[0].length) };
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
}

// The pieces of ink inside an area of an image: 8-connected dark pixels, each piece with its box and a test
// of whether a point of the area, relative to the box, is one of its pixels.
export function inkPieces({ width, pixels }, [left, top, right, bottom]) {
  const areaWidth = right - left;
  const areaHeight = bottom - top;
  const label = new Int32Array(Math.max(0, areaWidth * areaHeight));
  const dark = (x, y) => pixels[(top + y) * width + left + x] < 128;
  const pieces = [];
  for (let start = 0; start < label.length; start += 1) {
    if (label[start] || !dark(start % areaWidth, Math.floor(start / areaWidth))) continue;
    const id = pieces.length + 1;
    const piece = { left: areaWidth, top: areaHeight, right: 0, bottom: 0 };
    const stack = [start];
    label[start] = id;
    while (stack.length) {
      const index = stack.pop();
      const [x, y] = [index % areaWidth, Math.floor(index / areaWidth)];
      [piece.left, piece.right] = [Math.min(piece.left, x), Math.max(piece.right, x)];
      [piece.top, piece.bottom] = [Math.min(piece.top, y), Math.max(piece.bottom, y)];
      for (let dy = -1; dy <= 1; dy += 1)
        for (let dx = -1; dx <= 1; dx += 1) {
          const [nx, ny] = [x + dx, y + dy];
          const next = ny * areaWidth + nx;
          if (nx < 0 || ny < 0 || nx >= areaWidth || ny >= areaHeight || label[next] || !dark(nx, ny)) continue;
          label[next] = id;
          stack.push(next);
        }
    }
    piece.has = (x, y) => label[(piece.top + y) * areaWidth + piece.left + x] === id;
    pieces.push(piece);
  }
  return pieces;
}

// A missing glyph is drawn as the font's empty box: a piece of ink that is a rectangle's outline, inked along
// nearly all of each of its four sides and in its four corners, with room inside its strokes that holds no
// ink. No letter is drawn so: a round one leaves its corners empty, a bar has no room inside.
export function isEmptyBox(piece) {
  const width = piece.right - piece.left + 1;
  const height = piece.bottom - piece.top + 1;
  if (width < 5 || height < 10 || width > 2 * height) return false;
  const at = (x, y) => piece.has(x, y);
  // Ink within two pixels of a point, inwards.
  const near = (x, y, dx, dy) => [0, 1].some((d) => at(x + d * dx, y + d * dy));
  const share = (count, inked) => Array.from({ length: count }, (_, i) => inked(i)).filter(Boolean).length / count;
  const sides = [
    share(width, (x) => near(x, 0, 0, 1)),
    share(width, (x) => near(x, height - 1, 0, -1)),
    share(height, (y) => near(0, y, 1, 0)),
    share(height, (y) => near(width - 1, y, -1, 0)),
  ];
  const corners = [
    [0, 0, 1, 1],
    [width - 1, 0, -1, 1],
    [0, height - 1, 1, -1],
    [width - 1, height - 1, -1, -1],
  ].every(([x, y, dx, dy]) => at(x, y) || at(x + dx, y) || at(x, y + dy) || at(x + dx, y + dy));
  if (!corners || sides.some((part) => part < 0.9)) return false;
  // The strokes, as thick as the ink runs in from each side across the middle.
  const run = (count, inked) => {
    let length = 0;
    while (length < count && inked(length)) length += 1;
    return length;
  };
  const [middleX, middleY] = [Math.floor(width / 2), Math.floor(height / 2)];
  const left = run(width, (x) => at(x, middleY)) + 1;
  const right = width - run(width, (x) => at(width - 1 - x, middleY)) - 1;
  const top = run(height, (y) => at(middleX, y)) + 1;
  const bottom = height - run(height, (y) => at(middleX, height - 1 - y)) - 1;
  if (right - left < 2 || bottom - top < 2) return false;
  let inside = 0;
  for (let y = top; y < bottom; y += 1) for (let x = left; x < right; x += 1) inside += at(x, y) ? 1 : 0;
  return inside <= 0.05 * (right - left) * (bottom - top);
}

// The missing-glyph boxes drawn where a PDF's words are, as {page, count} for each page that has any.
export async function missingGlyphBoxes(pdf) {
  const scale = dpi / 72;
  const words = await wordBoxes(pdf);
  const found = [];
  for (const page of new Set(words.map((word) => word.page))) {
    const image = await greyPage(pdf, page);
    let count = 0;
    for (const { box } of words.filter((word) => word.page === page)) {
      const [x0, y0, x1, y1] = box;
      const area = [x0 - 4, y0 - 2, x1 + 4, y1 + 2].map((points) => Math.round(points * scale));
      const clipped = [
        Math.max(0, area[0]),
        Math.max(0, area[1]),
        Math.min(image.width, area[2]),
        Math.min(image.height, area[3]),
      ];
      count += inkPieces(image, clipped).filter(isEmptyBox).length;
    }
    if (count > 0) found.push({ page, count });
  }
  return found;
}
