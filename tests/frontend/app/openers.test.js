import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openWith, registerOpener } from '../../../frontend/app/openers.js';

test('an opener is called by its name with the caller’s arguments, and refused twice or when missing', async () => {
  const calls = [];
  registerOpener('test-dialog', (...args) => {
    calls.push(args);
    return 'opened';
  });
  assert.equal(await openWith('test-dialog', 7, { id: 7 }), 'opened');
  assert.deepEqual(calls, [[7, { id: 7 }]]);

  assert.throws(() => registerOpener('test-dialog', () => {}), /registered twice/);
  assert.throws(() => registerOpener('test-other', 'not a function'), /must be given a function/);
  await assert.rejects(openWith('test-other'), /No screen opens "test-other"/);
});

test('an opener that fails rejects the caller’s promise, so its notice is the caller’s to show', async () => {
  registerOpener('test-failing', () => {
    throw new Error('The invoice cannot be read.');
  });
  await assert.rejects(openWith('test-failing'), /The invoice cannot be read/);
});
