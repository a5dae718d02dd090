// The fitting of printed texts to their boxes, box by box in the page: a box that fits is left as it is, lines
// are made whole pixels high, a text that fits only with its letters close together is made smaller, a box
// that holds others takes its type before them, and the types taken are whole pixels or a quarter above.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { importModule, openShop } from '../shop.js';

// Each case builds its boxes in `place`, in 10 px type on 12 px lines, and gives back the box to look at
// and, for a frame, the box inside. Widths are taken from the texts themselves, so the cases hold in any
// font: `natural(text)` is how wide a text is on one line.
function fitCases() {
  const css = 'position:absolute;left:0;top:0;font:10px "Liberation Sans";line-height:12px';
  const natural = (text) => {
    const probe = document.createElement('span');
    probe.style.cssText = `${css};white-space:nowrap`;
    probe.textContent = text;
    document.body.append(probe);
    const width = probe.getBoundingClientRect().width;
    probe.remove();
    return width;
  };
  const figure = '₹1,27,594.35';
  const name = 'Anantha Padmanabhan';
  const address = 'Flat 12B Sai Krupa Apartments';
  const cases = {
    'a figure that fits': `<div data-fit style="width:200px;height:14px;white-space:nowrap">INV-00042</div>`,
    'a text whose line is not a whole pixel high': `<div data-fit style="width:200px;height:40px;line-height:1.15">Anna Nagar</div>`,
    // Letters 0.03 em apart make these texts 3 to 6 px wider, their boxes give them 1.5 px.
    'a figure that fits only with its letters close together': `<div data-fit
      style="width:${natural(figure) + 1.5}px;height:14px;white-space:nowrap">${figure}</div>`,
    'a name on one line that would break with its letters apart': `<div data-fit
      style="width:${natural(name) + 1.5}px;height:12px">${name}</div>`,
    'a name over two lines that would take a third with its letters apart': `<div data-fit
      style="width:${natural(name) + 1.5}px;height:24px">${name} Krishnamoorthy</div>`,
    'a figure too long for the smallest type': `<div data-fit
      style="width:30px;height:14px;white-space:nowrap">₹1,16,54,320.98 only</div>`,
    // The address fits on one line, above the figure, only in type below 7 px; the figure runs past its box in
    // the frame's own type, not in the type the frame takes.
    'a frame whose type the box inside follows': `<div data-fit style="width:${natural(address) / 1.4}px;height:20px">
      ${address}<div data-fit style="width:${0.8 * natural(figure)}px;white-space:nowrap">${figure}</div></div>`,
  };
  const described = (box) => ({
    written: box.style.cssText,
    type: parseFloat(getComputedStyle(box).fontSize),
    line: getComputedStyle(box).lineHeight,
    inside: box.scrollWidth <= box.clientWidth && box.scrollHeight <= box.clientHeight,
  });
  const results = {};
  for (const [label, markup] of Object.entries(cases)) {
    const place = document.createElement('div');
    place.style.cssText = css;
    place.innerHTML = markup;
    document.body.append(place);
    const box = place.firstElementChild;
    const inner = box.querySelector('[data-fit]');
    const before = box.style.cssText;
    window.engine.fitText(place);
    results[label] = { before, ...described(box), inner: inner && described(inner) };
    place.remove();
  }
  return results;
}

test('each box takes the largest type, in steps, that holds its text with its letters a little apart', async (t) => {
  const app = await openShop(t);
  await importModule(app.page, '/frontend/print/index.js', 'engine');
  const results = await app.page.evaluate(fitCases);

  const onStep = (type) => [0, 0.25].includes(type % 1);
  const fitting = results['a figure that fits'];
  assert.equal(fitting.written, fitting.before, 'a box that fits is not written');
  const fraction = results['a text whose line is not a whole pixel high'];
  assert.deepEqual([fraction.type, fraction.line], [10, '11px'], 'its line, 11.5 px, made 11 px');
  for (const name of [
    'a figure that fits only with its letters close together',
    'a name on one line that would break with its letters apart',
    'a name over two lines that would take a third with its letters apart',
  ]) {
    const { type, line, inside } = results[name];
    assert.ok(type < 10 && type >= 9 && onStep(type), `${name}: ${type} px`);
    assert.ok(inside, `${name}: inside its box`);
    assert.equal(line, `${Math.floor(1.2 * type)}px`, `${name}: its line a whole pixel high`);
  }
  assert.equal(results['a figure too long for the smallest type'].type, 6);
  const frame = results['a frame whose type the box inside follows'];
  assert.ok(frame.type < 7 && onStep(frame.type) && frame.inside, `the frame: ${frame.type} px`);
  assert.deepEqual(
    [frame.inner.type, frame.inner.written.includes('font-size'), frame.inner.inside],
    [frame.type, false, true],
    'the figure inside takes the frame’s type and fits in it',
  );
});
