import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  estimateItems,
  estimateLine,
  estimateRequest,
  estimateTotalMinor,
  matchingEstimates,
  rowsOfEstimate,
} from '../../../frontend/screens/billing/estimates/estimate-lines.js';

test('a line totals quantity times price in paise, each rounded with a half up', () => {
  const cases = [
    [
      { item: 'Battery', qty: '1.5', rate: '99.99' },
      { qty: 1.5, rateMinor: 9999, totalMinor: 14999 },
    ],
    [
      { item: 'Cable', qty: '3', rate: '0.1' },
      { qty: 3, rateMinor: 10, totalMinor: 30 },
    ],
    [
      { item: 'Screen', qty: '', rate: '250' },
      { qty: 0, rateMinor: 25000, totalMinor: 0 },
    ],
    [
      { item: 'Screen', qty: '2', rate: '' },
      { qty: 2, rateMinor: 0, totalMinor: 0 },
    ],
    [
      { item: 'Screw', qty: '0.5', rate: '0.03' },
      { qty: 0.5, rateMinor: 3, totalMinor: 2 },
    ],
  ];
  for (const [fields, expected] of cases) {
    const line = estimateLine(fields);
    assert.deepEqual(
      { qty: line.qty, rateMinor: line.rateMinor, totalMinor: line.totalMinor },
      expected,
      JSON.stringify(fields),
    );
  }
  assert.ok(Number.isNaN(estimateLine({ item: 'X', qty: 'two', rate: '5' }).totalMinor));
});

test('rows with a blank item count neither in the total nor among the saved items', () => {
  const lines = [
    { item: ' Battery ', qty: '1.5', rate: '99.99' },
    { item: '   ', qty: '4', rate: '500' },
    { item: 'Labour', qty: '1', rate: '350' },
  ].map(estimateLine);
  assert.equal(estimateTotalMinor(lines), 14999 + 35000);
  const items = estimateItems(lines);
  assert.deepEqual(items, [
    { item: 'Battery', hsn: '', qty: 1.5, rateMinor: 9999, gstMinor: 0, totalMinor: 14999 },
    { item: 'Labour', hsn: '', qty: 1, rateMinor: 35000, gstMinor: 0, totalMinor: 35000 },
  ]);
  const request = estimateRequest('Anita', '98765', items);
  assert.equal(request.totalMinor, 49999);
  assert.equal(
    request.itemsJson,
    '[{"item":"Battery","hsn":"","qty":1.5,"rateMinor":9999,"gstMinor":0,"totalMinor":14999},{"item":"Labour","hsn":"","qty":1,"rateMinor":35000,"gstMinor":0,"totalMinor":35000}]',
  );
  assert.equal('gstEnabled' in request, false, 'the GST box decides it');
});

test('a save needs one counted line, each with a quantity above 0 and a price of 0 or more', () => {
  const cases = [
    ['nothing', [], false],
    ['only blank items', [{ item: '', qty: '2', rate: '10' }], false],
    ['zero quantity', [{ item: 'A', qty: '0', rate: '10' }], false],
    ['negative price', [{ item: 'A', qty: '1', rate: '-1' }], false],
    ['not a number', [{ item: 'A', qty: 'x', rate: '10' }], false],
    ['price 0', [{ item: 'A', qty: '1', rate: '0' }], true],
    [
      'a bad blank row is ignored',
      [
        { item: 'A', qty: '1', rate: '5' },
        { item: '', qty: '0', rate: '-3' },
      ],
      true,
    ],
  ];
  for (const [name, rows, accepted] of cases)
    assert.equal(estimateItems(rows.map(estimateLine)) !== null, accepted, name);
});

test('a saved estimate loads into its own rows, at least six', () => {
  const item = (name) => ({ item: name, hsn: '', qty: 2, rateMinor: 1050, gstMinor: 0, totalMinor: 2100 });
  const nine = rowsOfEstimate(Array.from({ length: 9 }, (_, index) => item(`Part ${index + 1}`)));
  assert.equal(nine.length, 9);
  assert.deepEqual(nine[8], { item: 'Part 9', qty: '2', rate: '10.50' });
  const two = rowsOfEstimate([item('Battery'), { item: 'Odd' }]);
  assert.equal(two.length, 6);
  assert.deepEqual(two.slice(1), [
    { item: 'Odd', qty: '1', rate: '' },
    ...Array(4).fill({ item: '', qty: '1', rate: '' }),
  ]);
});

test('the saved list matches number or customer name in any case', () => {
  const estimates = [
    { estimateNumber: 'EST-00001', customerName: 'Anita Rao' },
    { estimateNumber: 'EST-00002', customerName: 'Ravi Menon' },
  ];
  const numbers = (search) => matchingEstimates(estimates, search).map((estimate) => estimate.estimateNumber);
  assert.deepEqual(numbers(''), ['EST-00001', 'EST-00002']);
  assert.deepEqual(numbers('  ANITA '), ['EST-00001']);
  assert.deepEqual(numbers('est-00002'), ['EST-00002']);
  assert.deepEqual(numbers('nobody'), []);
});
