// What the api methods that shape their request add to what the caller gives; that every method sends its
// command's keys from its parameters is held to the back end's table in command-table.test.js.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { sent } from '../support/recording-shell.js';
import { api } from '../../../frontend/bridge/api.js';

test('without the GST fields or choice, GST counts as not ticked and the GST fields are left out', async () => {
  sent.length = 0;
  await api.registerOwner({ businessName: 'Sai', gstin: 'X', businessState: 'Kerala' });
  await api.createEstimate({ customerName: 'A' });
  await api.updateEstimate(3, { customerName: 'B', gstEnabled: true });
  await api.serviceReport('2024-01-01', '2024-01-31');
  assert.deepEqual(sent, [
    ['register_owner', { request: { businessName: 'Sai', username: 'owner', password: '', gstEnabled: false } }],
    ['create_estimate', { request: { customerName: 'A', gstEnabled: false } }],
    ['update_estimate', { estimateId: 3, request: { customerName: 'B', gstEnabled: true } }],
    ['service_report', { from: '2024-01-01', to: '2024-01-31', outsourcedOnly: false }],
  ]);
});

test("registerOwner sets the owner account over the caller's record and takes the GST fields that have text", async () => {
  const caller = {
    businessName: 'Sai',
    username: 'someone',
    password: 'secret',
    gstin: 'FROMCALLER',
    businessState: 'Goa',
  };
  const cases = [
    [
      { gstEnabled: true, gstin: '32ABCDE1234F1Z5', businessState: 'Kerala' },
      {
        businessName: 'Sai',
        username: 'owner',
        password: '',
        gstEnabled: true,
        gstin: '32ABCDE1234F1Z5',
        businessState: 'Kerala',
      },
    ],
    // Disabled fields are not provided; empty ones are left out like them.
    [{ gstEnabled: false }, { businessName: 'Sai', username: 'owner', password: '', gstEnabled: false }],
    [
      { gstEnabled: true, gstin: '', businessState: '' },
      { businessName: 'Sai', username: 'owner', password: '', gstEnabled: true },
    ],
    [{ gstEnabled: 'yes' }, { businessName: 'Sai', username: 'owner', password: '', gstEnabled: false }],
  ];
  for (const [fields, request] of cases) {
    sent.length = 0;
    await api.registerOwner(caller, fields);
    assert.deepEqual(sent, [['register_owner', { request }]], JSON.stringify(fields));
  }
});

test("an estimate keeps the caller's GST choice and counts a missing one as not ticked", async () => {
  sent.length = 0;
  await api.createEstimate({ customerName: 'A', gstEnabled: false });
  await api.createEstimate({ customerName: 'B', gstEnabled: true });
  await api.updateEstimate(4, { customerName: 'C', gstEnabled: null });
  await api.updateEstimate(5, { customerName: 'E', gstEnabled: true });
  await api.createEstimate({ customerName: 'F' });
  assert.deepEqual(sent, [
    ['create_estimate', { request: { customerName: 'A', gstEnabled: false } }],
    ['create_estimate', { request: { customerName: 'B', gstEnabled: true } }],
    ['update_estimate', { estimateId: 4, request: { customerName: 'C', gstEnabled: false } }],
    ['update_estimate', { estimateId: 5, request: { customerName: 'E', gstEnabled: true } }],
    ['create_estimate', { request: { customerName: 'F', gstEnabled: false } }],
  ]);
});
