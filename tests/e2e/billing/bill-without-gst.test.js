// A bill made with GST off says nothing of GST on the paper, A5 or A4: no GST column, no note on what its
// prices include, no tax row and no GSTIN label but the shop's own where one is entered; and the totals it
// prints add up to what it asks.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { formatMoney } from '../../../frontend/domain/money.js';
import { shopSettings } from '../print-shop-settings.js';
import { createInvoice, openBillingShop, openInvoice, pdfFacts, printedPdf } from './support.js';

const rows = [
  { item: 'Display assembly', serial: 'R58T20ABCDE', hsn: '85177090', qty: 1, priceMinor: 1600000 },
  { item: 'Tempered glass', serial: '', hsn: '70071900', qty: 2, priceMinor: 25000 },
].map((row) => {
  const totalMinor = row.priceMinor * row.qty - (row.qty === 1 ? 100000 : 0);
  return {
    ...row,
    discountMinor: row.qty === 1 ? 100000 : 0,
    rateMinor: totalMinor / row.qty,
    gstMinor: 0,
    totalMinor,
  };
});

// "₹1,23,456.78" or "-₹0.49" in paise.
const paise = (money) => Math.round(Number(money.replace(/[₹,]/g, '')) * 100);

// The figure printed after a label on its line of the PDF's text.
function figureAfter(text, label) {
  const found = new RegExp(`${label}\\s+(-?₹[\\d,.]+)`).exec(text);
  assert.ok(found, `no ${label} in\n${text}`);
  return paise(found[1]);
}

const cases = [
  ['a shop without a GSTIN', { gst_enabled: 'false', business_gstin: '' }, ''],
  ['a shop whose GSTIN is entered', { gst_enabled: 'false', business_gstin: '32ABCDE1234F1Z5' }, '32ABCDE1234F1Z5'],
];

for (const [name, gstMode, shopGstin] of cases) {
  test(`a bill without GST from ${name} speaks of no GST on A5 or A4, and its totals add up`, async (t) => {
    const app = await openBillingShop(t, { settings: { ...shopSettings, ...gstMode } });
    // A buyer with a GSTIN of their own, which a bill without GST has no use for.
    const customer = { name: 'Anita Rao', phone: '9876500000', gstin: '33AAACT2727Q1ZV', placeOfSupply: 'Tamil Nadu' };
    assert.ok((await app.call('create_customer', { request: customer })).ok);
    const subtotalMinor = rows.reduce((sum, row) => sum + row.totalMinor, 0);
    const invoice = await createInvoice(app, {
      documentType: 'invoice',
      description: JSON.stringify(rows),
      subtotalMinor,
      discountMinor: 0,
      roundOffMinor: -50,
      taxRateBasisPoints: 0,
    });
    assert.deepEqual([invoice.documentType, invoice.taxMinor, invoice.customerGstin], ['invoice', 0, customer.gstin]);
    await openInvoice(app, invoice);
    await app.page.waitForSelector('.invoice-modal .saved-invoice-model');
    const label = name.replaceAll(' ', '-');

    for (const paper of ['a5-landscape', 'a4-portrait']) {
      await app.page.selectOption('#invoice-model-layout', paper);
      const { pages, text } = await pdfFacts(await printedPdf(app, `bill-without-gst-${label}-${paper}`));
      assert.equal(pages, 1, paper);
      const flowing = text.replace(/\s+/g, ' ');
      for (const row of rows) assert.ok(flowing.includes(row.item), `${paper}: ${row.item}`);
      const withoutShopGstin = shopGstin ? text.replace(`GSTIN: ${shopGstin}`, '') : text;
      assert.equal(withoutShopGstin.length < text.length, shopGstin !== '', `${paper}: the shop's GSTIN`);
      assert.doesNotMatch(withoutShopGstin, /GST|Tax|Place of supply/, `${paper}:\n${text}`);

      const [net, roundOff] = [figureAfter(text, 'Net Amount'), figureAfter(text, 'Round Off')];
      const payable = figureAfter(text, paper === 'a4-portrait' ? 'Grand Total' : 'Amount Payable');
      assert.deepEqual([net, roundOff, payable], [subtotalMinor, -50, invoice.totalMinor], paper);
      assert.equal(net + roundOff, payable, `${paper}: the printed totals add up`);
      assert.ok(text.includes(formatMoney(invoice.totalMinor)), paper);
    }
    assert.deepEqual(app.pageErrors, []);
  });
}
