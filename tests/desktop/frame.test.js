import assert from 'node:assert/strict';
import { test } from 'node:test';
import { owner } from '../e2e/shop.js';
import { pixel, startDesktop, waitFor } from './harness.js';

test('a registered shop opens on the frame in the desktop window, drawn by the desktop web view', async (t) => {
  const desktop = await startDesktop(t);
  const [registered] = await desktop.backend([['register_owner', { request: owner }]]);
  assert.deepEqual(registered, { id: 1, ok: null });
  await desktop.launch();
  let file;
  // The dock's colour on the left and the header's white at the top right show the frame, with its style.
  await waitFor(async () => {
    file = await desktop.screenshot('frame-desktop-800x600');
    return (await pixel(file, 20, 580)) === '#152238' && (await pixel(file, 795, 5)) === '#ffffff';
  }, 'the frame to be drawn');
  // The view's left margin, beside the dashboard's panels.
  assert.equal(await pixel(file, 200, 400), '#f3f5f9', 'the view shows the page background');
});
