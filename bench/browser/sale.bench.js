// The Add sale page at the large shop (50,000 purchases, 50,000 invoices): opening it until its rows are
// drawn, beside the five lists it loads sent together; and a full direct sale until its notice shows, beside
// the commands of that save (stock check, job, invoice, status, the invoice dialog's settings and the stock
// reload). Run with `node bench/browser/sale.bench.js` after `cmake --build build`.

import { openLargeShop, report, sideBySide } from './harness.js';

const openLists = [
  ['get_settings'],
  ['list_item_master'],
  ['list_customers'],
  ['list_stock_items'],
  ['list_purchases'],
];

const timeOpening = (shop) =>
  shop.timeInPage(async () => {
    document.getElementById('view')?.setAttribute('data-bench-old', '');
    const start = performance.now();
    document.querySelector('[data-page="add-sale"]').click();
    return (
      (await window.__bench.until(() => document.querySelector('#view:not([data-bench-old]) .direct-sale-row'))) - start
    );
  });

// One unbound row, so each round sells the same thing and the stock stays as it was.
const timeSave = (shop) =>
  shop.timeInPage(async () => {
    document.querySelectorAll('.modal-backdrop').forEach((backdrop) => backdrop.remove());
    document.getElementById('notice')?.replaceChildren();
    const form = document.getElementById('direct-sale-form');
    const set = (field, value) => {
      field.value = value;
      field.dispatchEvent(new Event('input', { bubbles: true }));
      field.dispatchEvent(new Event('change', { bubbles: true }));
    };
    set(form.elements.customerName, 'Bench Customer');
    set(form.elements.phone, '9000012345');
    const row = form.querySelector('.direct-sale-row');
    set(row.querySelector("[data-sale='item']"), 'Bench service');
    set(row.querySelector("[data-sale='hsn']"), '9987');
    set(row.querySelector("[data-sale='price']"), '250');
    const start = performance.now();
    form.querySelector("button[type='submit']").click();
    return (
      (await window.__bench.until(
        () => document.querySelector('#notice span') && document.querySelector('.invoice-modal'),
      )) - start
    );
  });

let job = 0;
const saveCommands = async (shop) => {
  job += 1;
  const stock = await shop.timeCommand('list_stock_items');
  const start = performance.now();
  const created = (
    await shop.app.call('create_job', {
      request: {
        customerName: 'Bench Customer',
        phone: '9000012345',
        deviceType: 'Direct Sale',
        issueDescription: 'Direct sales invoice',
        priority: 'normal',
        estimatedCostMinor: 25000,
      },
    })
  ).ok;
  const description = JSON.stringify([
    {
      item: `Bench service ${job}`,
      serial: '',
      hsn: '9987',
      qty: 1,
      priceMinor: 25000,
      discountMinor: 0,
      rateMinor: 21186,
      gstMinor: 3814,
      totalMinor: 25000,
    },
  ]);
  await shop.app.call('create_invoice', {
    request: {
      jobId: created.id,
      documentType: 'tax_invoice',
      description,
      subtotalMinor: 21186,
      discountMinor: 0,
      roundOffMinor: 0,
      taxRateBasisPoints: 1800,
      paymentStatus: 'unpaid',
    },
  });
  await shop.app.call('update_job_status', { request: { jobId: created.id, status: 'delivered' } });
  const writes = performance.now() - start;
  return stock + writes + (await shop.timeCommands([['get_settings'], ['list_stock_items']]));
};

const shop = await openLargeShop({ settings: { gst_enabled: 'true', business_gstin: '32ABCDE1234F1Z5' } });
try {
  const opening = await sideBySide(
    () => timeOpening(shop),
    () => shop.timeCommands(openLists),
    3,
  );
  report([{ label: 'Add sale opened, beside its five lists', ...opening, goal: 1.5 }]);
  await shop.page.waitForSelector("[data-sale='item'][data-item-suggestions='true']", { timeout: 600000 });
  const save = await sideBySide(
    () => timeSave(shop),
    () => saveCommands(shop),
    3,
  );
  report([{ label: 'direct sale saved, beside its commands', ...save, goal: 1.5 }]);
} finally {
  await shop.close();
}
