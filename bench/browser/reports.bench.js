// The Reports page at the large shop: each report drawn after its Apply (or tab click), beside its report
// command alone, and the longest task the page ran while drawing. The service report covers the last year
// of jobs received. Run with `node bench/browser/reports.bench.js` after `cmake --build build`.

import { openLargeShop, report, sideBySide } from './harness.js';

// Submits `form` with a period (or clicks `button`), then resolves with the milliseconds until a fresh table
// shows rows; the table on show before is marked, so its rows do not count.
const timeDrawing = (shop, { form, period, button }) =>
  shop.timeInPage(
    async ([formId, dates, buttonSelector]) => {
      document.querySelector('#report-table table')?.setAttribute('data-bench-old', '');
      const start = performance.now();
      if (formId) {
        const target = document.getElementById(formId);
        target.elements.from.value = dates.from;
        target.elements.to.value = dates.to;
        target.requestSubmit();
      } else document.querySelector(buttonSelector).click();
      return (
        (await window.__bench.until(() =>
          document.querySelector('#report-table table:not([data-bench-old]) tbody tr'),
        )) - start
      );
    },
    [form, period, button],
  );

// The same command sent by the page through its bridge, drawing nothing: what the transport itself costs.
const timeBridge = (shop, command, args) =>
  shop.timeInPage(
    async ([cmd, given]) => {
      const start = performance.now();
      await window.__ORVO_SHELL__.invoke(cmd, given);
      return performance.now() - start;
    },
    [command, args],
  );

const shop = await openLargeShop({ settings: { gst_enabled: 'true', business_gstin: '32ABCDE1234F1Z5' } });
try {
  const { page } = shop;
  const [latest] = (await shop.app.call('search_jobs', { term: '' })).ok ?? [];
  const to = (latest?.receivedAt ?? new Date().toISOString()).slice(0, 10);
  const year = { from: `${Number(to.slice(0, 4)) - 1}${to.slice(4)}`, to };
  await page.click('[data-page="reports"]');
  await page.waitForSelector('#report-table table', { timeout: 600000 });
  await shop.longestTask();

  const customers = await sideBySide(
    () => timeDrawing(shop, { button: '[data-report="customers"]' }),
    () => shop.timeCommand('customer_report'),
    3,
  );
  const customersTask = await shop.longestTask();

  await page.click('[data-report="service"]');
  await page.waitForSelector('#service-report-filter');
  const serviceRows = (await shop.app.call('service_report', { ...year, outsourcedOnly: false })).ok.length;
  await shop.longestTask();
  const service = await sideBySide(
    () => timeDrawing(shop, { form: 'service-report-filter', period: year }),
    () => shop.timeCommand('service_report', { ...year, outsourcedOnly: false }),
    3,
  );
  const serviceTask = await shop.longestTask();
  const serviceBridge = await sideBySide(
    () => timeDrawing(shop, { form: 'service-report-filter', period: year }),
    () => timeBridge(shop, 'service_report', { ...year, outsourcedOnly: false }),
    3,
  );
  await shop.longestTask();
  const bridgeTask = await shop
    .timeInPage(
      async ([cmd, given]) => {
        await window.__ORVO_SHELL__.invoke(cmd, given);
        return 0;
      },
      ['service_report', { ...year, outsourcedOnly: false }],
    )
    .then(() => shop.longestTask());

  await page.click('[data-report="gst"]');
  await page.waitForSelector('#gst-register-tabs', { timeout: 600000 });
  const salesRows = (await shop.app.call('gst_report', year)).ok.length;
  await shop.longestTask();
  const sales = await sideBySide(
    () => timeDrawing(shop, { form: 'gst-custom', period: year }),
    () => shop.timeCommand('gst_report', year),
    3,
  );
  const salesTask = await shop.longestTask();

  const purchases = await sideBySide(
    () => timeDrawing(shop, { button: '[data-gst-register="purchase"]' }),
    () => shop.timeCommand('list_purchases'),
    2,
  );
  const purchaseTask = await shop.longestTask();

  report([
    { label: 'customers tab drawn', ...customers, goal: 1.5 },
    { label: 'customers, longest task', value: customersTask, limit: 200 },
    { label: `service year drawn (${serviceRows} rows)`, ...service, goal: 1.5 },
    { label: 'service, longest task', value: serviceTask, limit: 200 },
    { label: "service drawn, beside the page's own call", ...serviceBridge, goal: 1.5 },
    { label: 'service, longest task of the call alone', value: bridgeTask },
    { label: `sales year drawn (${salesRows} rows)`, ...sales, goal: 1.5 },
    { label: 'sales, longest task', value: salesTask, limit: 200 },
    { label: 'purchase view drawn (all purchases)', ...purchases, goal: 1.5 },
    { label: 'purchase view, longest task', value: purchaseTask, limit: 200 },
  ]);
} finally {
  await shop.close();
}
