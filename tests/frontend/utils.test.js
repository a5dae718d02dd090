import assert from 'node:assert/strict';
import { test } from 'node:test';
import { escapeHtml } from '../../frontend/shell/utils.js';

test('escapeHtml replaces the five markup characters in one pass', () => {
  const cases = [
    ['plain', 'plain'],
    ['<script>&', '&lt;script&gt;&amp;'],
    [`"Sai's"`, '&quot;Sai&#039;s&quot;'],
    ['&amp;', '&amp;amp;'],
    ['', ''],
  ];
  for (const [text, escaped] of cases) assert.equal(escapeHtml(text), escaped);
});
