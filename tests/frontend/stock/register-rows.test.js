import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  gstLine,
  matchingEntries,
  registerEntry,
  registerRowMarkup,
} from '../../../frontend/screens/stock/purchases/register-rows.js';

const purchase = (id, fields) => ({
  id,
  vendorName: 'Metro Traders',
  vendorGstin: '32ABCDE1234F1Z5',
  purchaseInvoiceNumber: 'MT-1',
  purchaseDate: '2024-05-01',
  itemDescription: 'Battery',
  hsnCode: '8507',
  serialNumber: '',
  gstType: 'intra',
  gstRateBasisPoints: 1800,
  taxableMinor: 10000,
  cgstMinor: 900,
  sgstMinor: 900,
  igstMinor: 0,
  totalMinor: 11800,
  ...fields,
});

const entries = [
  purchase(1, { serialNumber: 'SN-100\nSN-200\nsn-300' }),
  purchase(2, {
    vendorName: 'Alpha Mobiles',
    vendorGstin: '29AAAAA0000A1Z5',
    itemDescription: 'Charger',
    hsnCode: '8504',
  }),
].map(registerEntry);

test('the filters match the vendor cell across name and GSTIN and the item cell across HSN and serials', () => {
  const cases = [
    ['', '', [1, 2]],
    ['  METRO ', '', [1]],
    ['1z5', '', [1, 2]],
    ['traders32ab', '', [1]], // the end of the name runs straight into the GSTIN
    ['', 'sn-200', [1]],
    ['', 'SN-300', [1]],
    ['', 'hsn 8504', [2]],
    ['', 'battery', [1]],
    ['', 'batteryhsn', [1]],
    ['alpha', 'battery', []],
  ];
  for (const [vendor, item, ids] of cases)
    assert.deepEqual(
      matchingEntries(entries, vendor, item).map((entry) => entry.purchase.id),
      ids,
      `${vendor} / ${item}`,
    );
});

test('the GST line names the split and the rate', () => {
  assert.equal(gstLine(purchase(1, {})), 'CGST + SGST 18%');
  assert.equal(gstLine(purchase(1, { gstType: 'inter', gstRateBasisPoints: 500 })), 'IGST 5%');
  assert.equal(gstLine(purchase(1, { gstRateBasisPoints: 0 })), 'CGST + SGST 0%');
});

test('a row escapes what the database holds', () => {
  const markup = String(
    registerRowMarkup(purchase(5, { vendorName: '<img src=x onerror=alert(1)>', serialNumber: '"&' })),
  );
  assert.ok(markup.includes('&lt;img src=x onerror=alert(1)&gt;'));
  assert.ok(markup.includes('&quot;&amp;'));
  assert.ok(!markup.includes('<img'));
});
