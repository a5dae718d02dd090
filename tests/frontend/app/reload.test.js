import assert from 'node:assert/strict';
import { test } from 'node:test';
import { pageAfterReload } from '../../../frontend/app/reload.js';

test("after the shell's reload the page returns to the page it showed; any other load starts as at start", () => {
  const pages = new Set(['dashboard', 'new-job', 'purchase-register']);
  const cases = [
    ['?reloaded', '#new-job', { reloaded: true, page: 'new-job' }],
    ['?reloaded', '#purchase-register', { reloaded: true, page: 'purchase-register' }],
    ['?reloaded', '', { reloaded: true, page: 'dashboard' }],
    ['?reloaded', '#no-such-page', { reloaded: true, page: 'dashboard' }],
    ['?reloaded', '#constructor', { reloaded: true, page: 'dashboard' }],
    ['', '#new-job', { reloaded: false, page: null }],
    ['?other=1', '#new-job', { reloaded: false, page: null }],
  ];
  for (const [search, hash, expected] of cases)
    assert.deepEqual(
      pageAfterReload({ search, hash }, (id) => pages.has(id)),
      expected,
      `${search}${hash}`,
    );
});
