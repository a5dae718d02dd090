import assert from 'node:assert/strict';
import { test } from 'node:test';
import { icon } from '../../../frontend/ui/icons.js';
import { escapeHtml, html, insertMarkup, setMarkup, statusBadge, trusted } from '../../../frontend/ui/markup.js';

test('escapeHtml replaces the five markup characters in one pass', () => {
  const cases = [
    ['plain', 'plain'],
    ['<script>&', '&lt;script&gt;&amp;'],
    [`"Sai's"`, '&quot;Sai&#039;s&quot;'],
    ["a < b & 'c'", 'a &lt; b &amp; &#039;c&#039;'],
    ['&amp;', '&amp;amp;'],
    ['', ''],
  ];
  for (const [text, escaped] of cases) assert.equal(escapeHtml(text), escaped);
});

test('statusBadge shows the value with its first underscore as a blank, and keeps markup out of the class', () => {
  const cases = [
    ['waiting_approval', '<span class="badge waiting_approval">waiting approval</span>'],
    ['awaiting_parts', '<span class="badge awaiting_parts">awaiting parts</span>'],
    ['a_b_c', '<span class="badge a_b_c">a b_c</span>'],
    ['unpaid', '<span class="badge unpaid">unpaid</span>'],
    ['in-house', '<span class="badge in-house">in-house</span>'],
    // From a restored or older database: nothing breaks out of the attribute or adds classes.
    [
      'ready" onmouseover="alert(1)',
      '<span class="badge readyonmouseoveralert1">ready&quot; onmouseover=&quot;alert(1)</span>',
    ],
    ['x panel nav-open', '<span class="badge xpanelnav-open">x panel nav-open</span>'],
    ['<img src=x>', '<span class="badge imgsrcx">&lt;img src=x&gt;</span>'],
    ['', '<span class="badge"></span>'],
    [null, '<span class="badge"></span>'],
  ];
  for (const [value, markup] of cases) assert.equal(String(statusBadge(value)), markup, String(value));
});

test('icon draws the named shapes in an accessible-hidden SVG, and the home icon for an unknown name', () => {
  assert.equal(
    String(icon('plus')),
    '<svg class="ui-icon" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="1.8" ' +
      'stroke-linecap="round" stroke-linejoin="round" aria-hidden="true"><path d="M12 5v14M5 12h14"/></svg>',
  );
  for (const unknown of ['unknown', '', 'constructor', '__proto__', 'toString'])
    assert.equal(String(icon(unknown)), String(icon('home')), unknown);
  assert.notEqual(String(icon('menu')), String(icon('home')));
});

test('html escapes every value that is not markup made by html or marked trusted', () => {
  const markup = html`<b>${'<i>'}</b>`;
  const forged = Object.assign(Object.create(Object.getPrototypeOf(markup)), { text: '<b>forged</b>' });
  const cases = [
    ['<script>alert(1)</script>', '&lt;script&gt;alert(1)&lt;/script&gt;'],
    ['<img src=x onerror="alert(1)">', '&lt;img src=x onerror=&quot;alert(1)&quot;&gt;'],
    ['Sai\'s & "Co"', 'Sai&#039;s &amp; &quot;Co&quot;'],
    [null, ''],
    [undefined, ''],
    [0, '0'],
    [-1.5, '-1.5'],
    [NaN, 'NaN'],
    [12n, '12'],
    [true, 'true'],
    [false, 'false'],
    [{ toString: () => '<b>x</b>' }, '&lt;b&gt;x&lt;/b&gt;'],
    [JSON.parse('{"__proto__": "<b>x</b>"}'), '[object Object]'],
    [Object.create(null), '[object Object]'],
    [{ __proto__: markup }, 'undefined'],
    [forged, 'undefined'],
    [
      {
        toString() {
          throw new Error('no text');
        },
      },
      '[object Object]',
    ],
    [Symbol('<x>'), 'Symbol(&lt;x&gt;)'],
    [['<a>', markup, 1, null, [trusted('&nbsp;'), '&']], '&lt;a&gt;<b>&lt;i&gt;</b>1&nbsp;&amp;'],
    [markup, '<b>&lt;i&gt;</b>'],
    [trusted('<svg></svg>'), '<svg></svg>'],
  ];
  for (const [value, text] of cases) {
    assert.equal(String(html`<p>${value}</p>`), `<p>${text}</p>`, String(text));
    // Inside a quoted attribute the same text cannot end the value.
    if (typeof value === 'string') assert.equal(String(html`<p title="${value}">`), `<p title="${text}">`);
  }
});

test('markup is made only with the tag and joined only through it', () => {
  assert.throws(() => html('<b>bold</b>'), TypeError);
  assert.throws(() => html(['<b>bold</b>']), TypeError);
  assert.throws(() => trusted(html`<b></b>`), TypeError);
  assert.throws(() => html`<b></b>` + '<i></i>', TypeError);
  assert.equal(`${html`<b></b>`}`, '<b></b>');

  // Writing into the page: markup as it is, a plain text as text.
  const element = { innerHTML: '', insertAdjacentHTML: (where, text) => (element.inserted = [where, text]) };
  setMarkup(element, html`<p>${'<i>'}</p>`);
  assert.equal(element.innerHTML, '<p>&lt;i&gt;</p>');
  setMarkup(element, 'Loading <settings>…');
  assert.equal(element.innerHTML, 'Loading &lt;settings&gt;…');
  insertMarkup(element, 'afterend', '<img src=x>');
  assert.deepEqual(element.inserted, ['afterend', '&lt;img src=x&gt;']);
});
