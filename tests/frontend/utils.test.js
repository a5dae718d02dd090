import assert from 'node:assert/strict';
import { test } from 'node:test';
import { icon } from '../../frontend/shell/icons.js';
import { formatMoney } from '../../frontend/shell/money.js';
import { escapeHtml, parseJsonArray, statusBadge } from '../../frontend/shell/utils.js';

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
  for (const [value, markup] of cases) assert.equal(statusBadge(value), markup, String(value));
});

test('formatMoney writes paise as Indian rupees', () => {
  const cases = [
    [undefined, 'Not set'],
    [null, '₹0.00'],
    [0, '₹0.00'],
    [-0, '₹0.00'],
    [5, '₹0.05'],
    [-50, '-₹0.50'],
    [149999, '₹1,499.99'],
    [10000050, '₹1,00,000.50'],
    [-123456789, '-₹12,34,567.89'],
    [1000000000000, '₹10,00,00,00,000.00'],
    // Beyond what dividing by 100 in floating point gets right to the paisa.
    [9007199254740991, '₹9,00,71,99,25,47,409.91'],
    [12.5, '₹0.13'],
  ];
  for (const [minor, text] of cases) assert.equal(formatMoney(minor), text, String(minor));
});

test('parseJsonArray gives the array a text holds and an empty list for anything else', () => {
  const cases = [
    ['[1,2]', [1, 2]],
    ['[{"item":"Screen","qty":1}]', [{ item: 'Screen', qty: 1 }]],
    ['[]', []],
    ['{"a":1}', []],
    ['"text"', []],
    ['null', []],
    ['', []],
    ['not json', []],
    ['[1,', []],
    [null, []],
    [undefined, []],
  ];
  for (const [text, list] of cases) assert.deepEqual(parseJsonArray(text), list, String(text));
});

test('icon draws the named shapes in an accessible-hidden SVG, and the home icon for an unknown name', () => {
  assert.equal(
    icon('plus'),
    '<svg class="ui-icon" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="1.8" ' +
      'stroke-linecap="round" stroke-linejoin="round" aria-hidden="true"><path d="M12 5v14M5 12h14"/></svg>',
  );
  for (const unknown of ['unknown', '', 'constructor', '__proto__', 'toString'])
    assert.equal(icon(unknown), icon('home'), unknown);
  assert.notEqual(icon('menu'), icon('home'));
});
