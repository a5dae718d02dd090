import assert from 'node:assert/strict';
import { test } from 'node:test';
import { lengthInMm, pageSizeInMm, printPaper } from '../../../frontend/print/print-paper.js';

// A page rule as the CSSOM gives it: a name ('' for none) and declarations, "!important" marking priority.
const rule = (name, declarations) => ({
  name,
  value: (property) => (declarations[property] ?? '').replace(' !important', ''),
  important: (property) => (declarations[property] ?? '').endsWith('!important'),
});

const margins = (top, right = top, bottom = top, left = right) => ({
  'margin-top': top,
  'margin-right': right,
  'margin-bottom': bottom,
  'margin-left': left,
});

test('page sizes are read as the page lies, from paper names or lengths', () => {
  for (const [text, size] of [
    ['a5 landscape', { width: 210, height: 148 }],
    ['A5 portrait', { width: 148, height: 210 }],
    ['a4', { width: 210, height: 297 }],
    ['landscape a4', { width: 297, height: 210 }],
    ['80mm 200mm', { width: 80, height: 200 }],
    ['200mm 80mm portrait', { width: 80, height: 200 }],
    ['21cm', { width: 210, height: 210 }],
  ])
    assert.deepEqual(pageSizeInMm(text), size, text);
  for (const text of ['auto', 'landscape', '', 'a9', '80mm 0mm', '80mm 50%', '1mm 2mm 3mm'])
    assert.equal(pageSizeInMm(text), null, text);
});

test('lengths are millimetres; a bare zero is a length, any other bare number is not', () => {
  assert.equal(lengthInMm('10mm'), 10);
  assert.equal(lengthInMm('0px'), 0);
  assert.equal(lengthInMm('0'), 0);
  assert.ok(Math.abs(lengthInMm('96px') - 25.4) < 1e-9);
  assert.ok(Math.abs(lengthInMm('72pt') - 25.4) < 1e-9);
  for (const text of ['12', 'auto', '5%', 'mm', ''].concat([undefined])) assert.equal(lengthInMm(text), null);
});

test('the paper follows the cascade: an important declaration first, then the later rule', () => {
  const base = rule('', { size: 'a4', ...margins('14mm') });
  const dialog = rule('', { size: 'a5 landscape', ...margins('0px !important') });
  // The style sheet's A4 page and a dialog's rule after it: the dialog's paper, its important margin.
  assert.deepEqual(printPaper([base, dialog]), { width: 210, height: 148, margins: [0, 0, 0, 0] });
  // A normal rule after an important one takes the size but not the margin.
  assert.deepEqual(printPaper([dialog, base]), { width: 210, height: 297, margins: [0, 0, 0, 0] });
  // Without priorities the later rule wins; a job card's roll after the style sheet's A4.
  const roll = rule('', { size: '80mm 200mm', ...margins('3mm') });
  assert.deepEqual(printPaper([base, roll]), { width: 80, height: 200, margins: [3, 3, 3, 3] });
  // A rule for a named or pseudo page (:first) is not the page of every sheet.
  assert.deepEqual(printPaper([roll, rule(':first', { size: 'a4', ...margins('1mm') })]).width, 80);
});

test('a print without a page size has no paper of its own; a margin no rule gives is none', () => {
  assert.equal(printPaper([]), null);
  assert.equal(printPaper([rule('', margins('10mm'))]), null);
  assert.deepEqual(printPaper([rule('', { size: 'a5 landscape' })]).margins, [0, 0, 0, 0]);
  assert.deepEqual(
    printPaper([rule('', { size: 'a5', 'margin-top': 'auto', 'margin-left': '-4mm' })]).margins,
    [0, 0, 0, 0],
  );
});
