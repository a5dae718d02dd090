// The harness's own contract with orvo-host: a line the host cannot read is answered with "id": null, and
// the request that sent it fails at once; the requests around it keep their own replies.
import assert from 'node:assert/strict';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { BackendHost, bound } from '../harness.js';

const nested = (depth) => JSON.parse('['.repeat(depth) + ']'.repeat(depth));

test(
  'a request the host cannot read fails at once, and the next one is answered',
  { timeout: bound(60_000) },
  async (t) => {
    const dataHome = await mkdtemp(path.join(tmpdir(), 'orvo-harness-'));
    const host = new BackendHost(dataHome);
    t.after(async () => {
      await host.close();
      await rm(dataHome, { recursive: true, force: true });
    });
    for (const [what, args] of [
      ['a lone surrogate', { term: '\ud800' }],
      ['nesting past 128', { term: nested(200) }],
    ]) {
      const before = host.request('is_registered');
      const unreadable = host.request('search_jobs', args);
      const after = host.request('is_registered');
      await assert.rejects(unreadable, /^Error: orvo-host could not read request \d+: request is not JSON/, what);
      assert.deepEqual([(await before).ok, (await after).ok], [false, false], what);
    }
  },
);
