import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  purchaseRequest,
  purchaseRowFields,
  rowIncomplete,
  savedNotice,
  vendorsOf,
} from '../../../frontend/screens/stock/purchases/purchase-request.js';

const header = {
  vendorName: ' Metro Traders ',
  vendorGstin: '32ABCDE1234F1Z5',
  purchaseInvoiceNumber: 'MT-77',
  purchaseDate: '2024-05-02',
  freight: '150.00',
  roundOff: '-0.40',
  notes: '',
};
const rowTexts = {
  item: ' Battery ',
  serial: 'B1\nB2',
  hsn: ' 8507 ',
  qty: '2',
  gstRate: '1800',
  total: '1180.00',
  mrp: '700',
  saleRate: '650.5',
};

test('a row is sent trimmed, in paise, and with rate 0 without GST', () => {
  assert.deepEqual(purchaseRowFields(rowTexts, true), {
    itemDescription: 'Battery',
    serialNumber: 'B1\nB2',
    hsnCode: '8507',
    quantity: 2,
    gstRateBasisPoints: 1800,
    totalMinor: 118000,
    mrpMinor: 70000,
    saleRateMinor: 65050,
  });
  const withoutGst = purchaseRowFields({ ...rowTexts, qty: '', mrp: '', saleRate: '' }, false);
  assert.equal(withoutGst.gstRateBasisPoints, 0);
  assert.equal(withoutGst.quantity, 0);
  assert.equal(withoutGst.mrpMinor, 0);
  assert.equal(withoutGst.saleRateMinor, 0);
});

test('the request keeps the key order, and only the row that carries the charges has them', () => {
  const row = purchaseRowFields(rowTexts, true);
  const first = purchaseRequest(header, row, { gst: true, gstType: 'intra', carriesCharges: true });
  assert.deepEqual(Object.keys(first), [
    'vendorName',
    'vendorGstin',
    'purchaseInvoiceNumber',
    'purchaseDate',
    'gstType',
    'freightMinor',
    'roundOffMinor',
    'itemDescription',
    'serialNumber',
    'hsnCode',
    'quantity',
    'gstRateBasisPoints',
    'totalMinor',
    'mrpMinor',
    'saleRateMinor',
  ]);
  assert.equal(first.freightMinor, 15000);
  assert.equal(first.roundOffMinor, -40);
  const other = purchaseRequest({ ...header, notes: 'paid cash' }, row, {
    gst: false,
    gstType: 'inter',
    carriesCharges: false,
  });
  assert.deepEqual(
    [other.freightMinor, other.roundOffMinor, other.vendorGstin, other.gstType, other.notes],
    [0, 0, '', 'inter', 'paid cash'],
  );
  assert.equal('notes' in purchaseRequest({ ...header, notes: '   ' }, row, { gst: true, gstType: 'intra' }), false);
});

test('a used row is incomplete with more serials than units, no quantity or total, or no HSN under GST', () => {
  const row = purchaseRowFields(rowTexts, true);
  const cases = [
    ['complete', row, true, false],
    ['three serials for two', { ...row, serialNumber: 'A\nB\nC' }, true, true],
    ['N/A lines are no serials', { ...row, quantity: 1, serialNumber: 'A\nN/A\n' }, true, false],
    ['two serials for 2.5', { ...row, quantity: 2.5 }, true, false],
    ['quantity 0', { ...row, quantity: 0, serialNumber: '' }, true, true],
    ['total 0', { ...row, totalMinor: 0 }, true, true],
    ['no HSN with GST', { ...row, hsnCode: '' }, true, true],
    ['no HSN without GST', { ...row, hsnCode: '' }, false, false],
  ];
  for (const [name, candidate, gst, incomplete] of cases) assert.equal(rowIncomplete(candidate, gst), incomplete, name);
});

test('a vendor keeps its newest place and the GSTIN of its oldest purchase', () => {
  const purchases = [
    { vendorName: 'Metro', vendorGstin: 'NEWER' },
    { vendorName: 'Alpha', vendorGstin: 'A' },
    { vendorName: 'Metro', vendorGstin: 'OLDEST' },
  ];
  assert.deepEqual(
    [...vendorsOf(purchases)],
    [
      ['Metro', 'OLDEST'],
      ['Alpha', 'A'],
    ],
  );
});

test('the notice counts the items saved', () => {
  assert.equal(savedNotice(1), '1 purchase item saved.');
  assert.equal(savedNotice(3), '3 purchase items saved.');
});
