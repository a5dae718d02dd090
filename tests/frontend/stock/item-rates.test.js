import assert from 'node:assert/strict';
import { test } from 'node:test';
import { suggestedItemNames } from '../../../frontend/screens/stock/item-suggestions/item-names.js';
import {
  itemMasterRequest,
  itemRates,
  latestPurchases,
  matchingItems,
} from '../../../frontend/screens/stock/items/item-rates.js';

const purchase = (id, itemDescription, purchaseDate, fields = {}) => ({
  id,
  itemDescription,
  purchaseDate,
  quantity: 2,
  totalMinor: 11800,
  saleRateMinor: 0,
  mrpMinor: 0,
  ...fields,
});

test('the latest purchase of an item: the latest date, then the higher id, whatever the case and blanks', async () => {
  const purchases = [
    purchase(3, 'Battery', '2024-05-01'),
    purchase(9, ' battery ', '2024-05-01'),
    purchase(12, 'BATTERY', '2024-04-30'),
    purchase(2, 'Charger', '2024-01-01'),
  ];
  const latest = await latestPurchases(purchases);
  assert.deepEqual([...latest.keys()], ['battery', 'charger']);
  assert.equal(latest.get('battery').id, 9);
  assert.equal((await latestPurchases([...purchases].reverse())).get('battery').id, 9);

  // With its budget always spent, a long pass gives the page its thread back along the way, and the answer
  // is the same.
  const many = [
    ...Array.from({ length: 1000 }, (_, index) => purchase(100 + index, index % 2 ? 'Charger' : 'Cable', '2023-01-01')),
    ...purchases,
  ];
  let pauses = 0;
  const pause = async () => void pauses++;
  assert.deepEqual(await latestPurchases(many, { budgetMs: -1, pause }), await latestPurchases(many));
  assert.ok(pauses > 0 && pauses < many.length, `${pauses} pauses`);
});

test('rates per unit from the latest purchase, else the entry’s own sale rate', async () => {
  const entry = { name: 'Battery', saleRateMinor: 4500 };
  const cases = [
    ['no purchase', [], { purchase: null, sales: 4500, discount: null }],
    ['2 units for 118.00', [purchase(1, 'Battery', '2024-05-01')], { purchase: 5900, sales: 5900, discount: 0 }],
    [
      'with MRP 70.00',
      [purchase(1, 'Battery', '2024-05-01', { mrpMinor: 7000 })],
      { purchase: 5900, sales: 5900, discount: 1100 },
    ],
    [
      'own sale rate',
      [purchase(1, 'Battery', '2024-05-01', { saleRateMinor: 6000, mrpMinor: 7000 })],
      { purchase: 5900, sales: 6000, discount: 1000 },
    ],
    [
      'MRP below the sales rate',
      [purchase(1, 'Battery', '2024-05-01', { mrpMinor: 5000 })],
      { purchase: 5900, sales: 5900, discount: 0 },
    ],
    [
      'halves up',
      [purchase(1, 'Battery', '2024-05-01', { quantity: 2, totalMinor: 1001 })],
      { purchase: 501, sales: 501, discount: 0 },
    ],
    ['quantity 0', [purchase(1, 'Battery', '2024-05-01', { quantity: 0 })], { purchase: null, sales: 0, discount: 0 }],
    [
      'quantity 0, own sale rate',
      [purchase(1, 'Battery', '2024-05-01', { quantity: 0, saleRateMinor: 300 })],
      { purchase: null, sales: 300, discount: 0 },
    ],
  ];
  for (const [name, purchases, expected] of cases)
    assert.deepEqual(itemRates(entry, await latestPurchases(purchases)), expected, name);
});

test('the search finds any part of a name in any case; blanks only show everything', () => {
  const entries = [{ name: 'Phone Case' }, { name: 'Battery' }, { name: 'USB cable' }];
  assert.deepEqual(
    matchingItems(entries, ' CAS ').map((entry) => entry.name),
    ['Phone Case'],
  );
  assert.equal(matchingItems(entries, '   '), entries);
  assert.deepEqual(matchingItems(entries, 'x'), []);
});

test('the save request: serial lines trimmed without empty ones, paise halves up, rate 0 without GST', () => {
  const values = {
    name: ' Battery ',
    hsnCode: '8507',
    gstRateBasisPoints: '2800',
    saleRate: '12.345',
    serialNumbers: 'A1\r\n\n  B2  \n',
  };
  assert.deepEqual(itemMasterRequest(values, { gst: true, editId: '' }), {
    name: ' Battery ',
    hsnCode: '8507',
    gstRateBasisPoints: 2800,
    saleRateMinor: 1235,
    serialNumbers: ['A1', 'B2'],
  });
  const edited = itemMasterRequest({ ...values, saleRate: '', serialNumbers: 'N/A' }, { gst: false, editId: '7' });
  assert.deepEqual(edited, {
    id: 7,
    name: ' Battery ',
    hsnCode: '8507',
    gstRateBasisPoints: 0,
    saleRateMinor: 0,
    serialNumbers: ['N/A'],
  });
  assert.deepEqual(Object.keys(edited)[0], 'id');
});

test('suggested names merge the item master, purchases and stock, trimmed, once each, sorted', () => {
  const names = suggestedItemNames(
    [{ name: ' Battery' }, { name: 'charger' }],
    [{ itemDescription: 'Battery' }, { itemDescription: 'Charger' }, { itemDescription: '  ' }],
    [{ itemDescription: 'Adapter ' }, { itemDescription: 'Battery' }],
  );
  assert.deepEqual(names, ['Adapter', 'Battery', 'charger', 'Charger']);
});
