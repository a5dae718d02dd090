import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  invoiceHasAllOutsourceItems,
  invoiceHasOutsourceItem,
} from '../../../frontend/screens/jobs/job-detail/outsource-items.js';
import { statusChoices } from '../../../frontend/screens/jobs/job-detail/status-choices.js';
import { warrantySavedNotice } from '../../../frontend/screens/jobs/job-detail/warranty-notice.js';

const lines = (...items) => ({
  description: JSON.stringify(items.map((item) => (item === undefined ? {} : { item }))),
});

test('an outsourced record stands on an invoice when its item is found in the invoice lines', () => {
  const cases = [
    ['a substring in any case', lines('Motherboard repair'), 'board', true],
    ['searched across every line', lines('Screen', 'Battery swap'), 'battery', true],
    ['trimmed before searching', lines('Motherboard repair'), '  BOARD  ', true],
    ['a line without an item adds nothing', lines(undefined, 'Screen'), 'screen', true],
    ['not on the lines', lines('Screen'), 'board', false],
    ['an item of blanks never counts', lines('Screen'), '   ', false],
    ['a plain-text description is searched itself', { description: 'Motherboard repair and service' }, 'board', true],
    ['an empty list falls back to the text', { description: '[]' }, 'board', false],
    ['no description', {}, 'board', false],
  ];
  for (const [name, invoice, itemDescription, expected] of cases)
    assert.equal(invoiceHasOutsourceItem(invoice, { itemDescription }), expected, name);
});

test('an invoice carries all records only when there are some and each is on it', () => {
  const invoice = lines('Motherboard repair', 'Screen');
  assert.equal(invoiceHasAllOutsourceItems(invoice, []), false);
  assert.equal(
    invoiceHasAllOutsourceItems(invoice, [{ itemDescription: 'board' }, { itemDescription: 'screen' }]),
    true,
  );
  assert.equal(
    invoiceHasAllOutsourceItems(invoice, [{ itemDescription: 'board' }, { itemDescription: 'hinge' }]),
    false,
  );
});

test('the status choices keep a status the dialog does not offer, selected', () => {
  const offered = ['received', 'diagnosing', 'awaiting_parts', 'ready', 'delivered', 'cancelled'];
  const values = (status) => statusChoices(status).map((choice) => choice.value);
  const selected = (status) =>
    statusChoices(status)
      .filter((choice) => choice.selected)
      .map((choice) => choice.value);
  assert.deepEqual(values('ready'), offered);
  assert.deepEqual(selected('ready'), ['ready']);
  assert.deepEqual(values('quality_check'), [...offered, 'quality_check']);
  assert.deepEqual(selected('quality_check'), ['quality_check']);
  assert.equal(statusChoices('awaiting_parts')[2].label, 'awaiting parts');
});

test('the warranty notice tells the warranty as stored after the save', () => {
  const today = '2026-03-10';
  const cases = [
    [
      'waiting for the delivery',
      { warrantyDays: 90, warrantyExpiresAt: null },
      'It becomes active when the job is delivered.',
    ],
    ['delivered, running', { warrantyDays: 90, warrantyExpiresAt: '2026-06-08' }, 'It is active until 08/06/2026.'],
    ['delivered, its last day today', { warrantyDays: 30, warrantyExpiresAt: today }, 'It is active until 10/03/2026.'],
    ['delivered long ago, over', { warrantyDays: 30, warrantyExpiresAt: '2020-01-31' }, 'It ended on 31/01/2020.'],
    ['no days', { warrantyDays: 0, warrantyExpiresAt: null }, 'This job has no warranty.'],
  ];
  for (const [name, job, said] of cases)
    assert.equal(warrantySavedNotice(job, today), `Warranty period saved. ${said}`, name);
  assert.equal(warrantySavedNotice(null, today), 'Warranty period saved.', 'the job could not be read back');
});
