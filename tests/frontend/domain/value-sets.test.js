// The page's value sets against the lists the back end's GoogleTest reads as well
// (tests/backend/value_sets_test.cpp), so that the two languages know the same values.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { documentTypes } from '../../../frontend/domain/document-types.js';
import { gstRatesBasisPoints } from '../../../frontend/domain/gst-rates.js';
import { offeredJobStatuses } from '../../../frontend/domain/job-statuses.js';

const shared = JSON.parse(readFileSync(new URL('../../value_sets.json', import.meta.url)));

test('the page offers the GST rates and the document types of the back end, in their order', () => {
  assert.deepEqual(gstRatesBasisPoints, shared.gstRatesBasisPoints);
  assert.deepEqual(
    documentTypes.map(({ type }) => type),
    shared.documentTypes,
  );
});

test("the job statuses the screens offer are statuses of the back end's, in its order", () => {
  const offered = offeredJobStatuses.map(([status]) => status);
  assert.deepEqual(
    offered,
    shared.jobStatuses.filter((status) => offered.includes(status)),
  );
});
