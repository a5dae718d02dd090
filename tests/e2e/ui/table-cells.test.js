import assert from 'node:assert/strict';
import { test } from 'node:test';
import { ok, sendOut, takeIn } from '../jobs/jobs-shop.js';
import { openShop, pageLoaded, settle } from '../shop.js';
import { newPurchase } from '../stock/stock-support.js';

// Every table of the page with a shop's hard cases (names in Hindi and Tamil, every job status, amounts in
// crores, 20-digit serials, a vendor's long name), at the window's own size and at a laptop's: no word of a
// cell is drawn on two lines (a job or document number, a date, an amount and a name's word each count as
// one), no status, priority or button takes two lines, and the tables that fit the window show every column
// without scrolling sideways.

const sizes = [
  { width: 1366, height: 768 },
  { width: 800, height: 600 },
];

// The faults of the table or list under `selector`, in words: run in the page. `fits`: the table shows all
// its columns in its box, with nothing to scroll to at the side.
function cellFaults({ selector, fits }) {
  const area = document.querySelector(selector);
  if (!area) return [`${selector} is not on show`];
  const faults = [];
  // The lines that boxes are drawn on: boxes of one line overlap in height, a later line starts below.
  const lineCount = (rects) => {
    let lines = 0;
    let bottom = -Infinity;
    for (const rect of [...rects].filter((box) => box.width > 0).sort((a, b) => a.top - b.top)) {
      if (rect.top >= bottom - 1) {
        lines += 1;
        bottom = rect.bottom;
      } else bottom = Math.max(bottom, rect.bottom);
    }
    return lines;
  };
  const range = document.createRange();
  const titles = [...area.querySelectorAll('thead th')].map((heading) => heading.textContent.trim());
  const cells = area.querySelectorAll('td, .item-master-list-entry, .saved-estimate-entry');
  for (const cell of cells) {
    const column = titles[cell.cellIndex] || cell.className;
    const walker = document.createTreeWalker(cell, NodeFilter.SHOW_TEXT);
    while (walker.nextNode()) {
      const node = walker.currentNode;
      for (const word of node.textContent.matchAll(/\S+/g)) {
        // A figure (a number, a date, an amount, a code: digits and no small letter) is one piece; a word of a
        // name or a device may end a line after its hyphen, as a compound does ("Chip-level", "i7-1355U").
        const figure = /\d/.test(word[0]) && !/\p{Ll}/u.test(word[0]);
        const pieces = figure ? [word[0]] : word[0].match(/[^-]*-|[^-]+/g);
        let start = word.index;
        for (const piece of pieces) {
          range.setStart(node, start);
          range.setEnd(node, start + piece.length);
          start += piece.length;
          if (lineCount(range.getClientRects()) > 1) faults.push(`${column}: "${word[0]}" is broken`);
        }
      }
    }
    for (const whole of cell.querySelectorAll('.badge, button')) {
      range.selectNodeContents(whole);
      const lines = lineCount(range.getClientRects());
      if (lines > 1) faults.push(`${column}: "${whole.textContent.trim()}" is on ${lines} lines`);
    }
  }
  const box = area.closest('.table-wrap, #report-table') ?? area;
  if (fits && box.scrollWidth > box.clientWidth + 1)
    faults.push(`its columns need ${box.scrollWidth - box.clientWidth}px more than its box`);
  return faults;
}

const tamilName = 'கிருஷ்ணமூர்த்தி சுப்ரமணியன்';
const names = [
  'Anil Das',
  'Meera Nair',
  'Priya',
  'Lakshmi Narasimhan Iyer',
  'श्रीनिवास',
  'Venkatasubramanian Ramachandran',
  'முருகன் செல்வம்',
  'राजेश कुमार शर्मा',
  'கிருஷ்ணமூர்த்தி',
  tamilName,
];
// In the order of intake: the dashboard's six recent jobs are the last six, with the longest status names.
const statuses = [
  'received',
  'diagnosing',
  'ready',
  'delivered',
  'cancelled',
  'repairing',
  'waiting_parts',
  'quality_check',
  'awaiting_parts',
  'waiting_approval',
];
const crores = 999999999900; // ₹9,99,99,99,999.00

async function seed(call) {
  const jobs = [];
  for (const [index, status] of statuses.entries()) {
    const job = await takeIn(call, {
      customerName: names[index],
      phone: `98470${12340 + index}`,
      deviceType: index % 2 ? 'Laptop' : 'Mobile',
      brand: 'Lenovo',
      model: index % 2 ? 'ThinkPad E14 Gen 5 (Core i7-1355U, 16 GB RAM, 512 GB SSD)' : 'ThinkPad E14 Gen 5',
      priority: ['normal', 'high', 'urgent'][index % 3],
    });
    await ok(call, 'update_job_status', { request: { jobId: job.id, status } });
    jobs.push(job);
  }
  const documentTypes = ['tax_invoice', 'tax_invoice', 'proforma', 'invoice'];
  for (const [index, documentType] of documentTypes.entries()) {
    await ok(call, 'create_invoice', {
      request: {
        jobId: jobs.at(-1 - index).id,
        documentType,
        description: 'Motherboard replacement',
        subtotalMinor: crores,
        discountMinor: 0,
        roundOffMinor: 0,
        taxRateBasisPoints: documentType === 'tax_invoice' ? 1800 : 0,
        paymentStatus: index % 2 ? 'unpaid' : 'paid',
      },
    });
  }
  for (const job of jobs.slice(-2)) {
    await sendOut(call, job.id, { chargeMinor: 1250000000 });
    if (job !== jobs.at(-1)) continue;
    const [record] = await ok(call, 'job_outsource_records', { jobId: job.id });
    await ok(call, 'set_outsource_payment', { id: record.id, status: 'paid' });
  }
  for (const [index, gstType] of ['intra', 'inter'].entries()) {
    await ok(call, 'create_purchase', {
      request: newPurchase({
        vendorName: 'Sri Lakshmi Narasimha Mobile Accessories Wholesale',
        purchaseInvoiceNumber: `SLN/2024-25/00012${index}`,
        itemDescription: 'Redmi Note 13 Pro+ 5G (12GB RAM, 512GB Storage)',
        hsnCode: '85171300',
        serialNumber: [`8620110700000001234${index}`, `8620110700000005678${index}`].join('\n'),
        quantity: 2,
        gstType,
        totalMinor: crores,
      }),
    });
  }
  await ok(call, 'create_estimate', {
    request: {
      customerName: tamilName,
      phone: '9876500000',
      itemsJson: JSON.stringify([
        { item: 'Screen', hsn: '', qty: 1, rateMinor: crores, gstMinor: 0, totalMinor: crores },
      ]),
      totalMinor: crores,
      gstEnabled: false,
    },
  });
  await ok(call, 'save_item_master', {
    request: {
      name: 'கிருஷ்ணா Samsung Galaxy M34 5G Battery',
      hsnCode: '85076000',
      gstRateBasisPoints: 1800,
      saleRateMinor: crores,
      serialNumbers: [],
    },
  });
}

const click = (app, selector) => app.page.locator(selector).first().click();

async function reportsTab(app, tab) {
  if (!(await app.page.locator('.report-tabs').count())) await click(app, '[data-page=reports]');
  await click(app, `[data-report=${tab}]`);
  await app.page.waitForSelector('#report-table tbody');
}

// The report's period from the shop's first day on, so the records of years past are listed.
async function widePeriod(app, form) {
  await app.page.fill(`${form} [name=from]`, '2020-01-01');
  await click(app, `${form} [type=submit]`);
  await settle(app.page);
}

// Each table: how to show it, the element holding it, whether it fits the window, and texts it must show so
// that the hard cases are on show.
const tables = [
  {
    name: 'dashboard',
    open: (app) => click(app, '[data-page=dashboard]'),
    selector: '.recent-panel table:has(.job-row)',
    fits: true,
    shows: [tamilName, 'राजेश कुमार शर्मा', 'Waiting Approval', 'Awaiting Parts', 'Quality Check', 'Urgent'],
  },
  {
    name: 'search',
    open: (app) => click(app, '[data-page=search]'),
    selector: '#view table:has(#results .job-row)',
    fits: true,
    shows: ['Venkatasubramanian', 'Cancelled', 'Delivered', 'Received'],
  },
  {
    name: 'invoices',
    open: (app) => click(app, '[data-page=add-sale]').then(() => click(app, '[data-page=billing]')),
    selector: '#view table:has(.invoice-row)',
    fits: true,
    shows: [tamilName, '₹11,79,99,99,998.82', 'proforma'],
  },
  {
    name: 'estimates',
    open: (app) => click(app, '[data-page=estimates]'),
    selector: '#estimate-list:has(.saved-estimate-entry)',
    shows: [tamilName],
  },
  {
    name: 'item-master',
    open: (app) => click(app, '[data-page=items]'),
    selector: '#item-master-list:has(.item-master-list-entry)',
    shows: ['கிருஷ்ணா', '₹9,99,99,99,999.00'],
  },
  {
    name: 'purchase-register',
    open: (app) => click(app, '[data-page=purchases]').then(() => click(app, '#view [data-page=purchase-register]')),
    selector: '#view table:has([data-edit-purchase])',
    fits: true,
    shows: ['Accessories', '86201107000000012341', 'IGST 18%'],
  },
  {
    name: 'reports-customers',
    open: (app) => reportsTab(app, 'customers'),
    selector: '#report-table table:has(td:not(.empty))',
    shows: ['முருகன் செல்வம்'],
  },
  {
    name: 'reports-service',
    open: (app) => reportsTab(app, 'service'),
    selector: '#report-table table:has(td:not(.empty))',
    shows: ['Waiting Approval', 'Set source'],
  },
  ...['tickets', 'agencies', 'payments'].map((view) => ({
    name: `reports-outsourced-${view}`,
    async open(app) {
      await reportsTab(app, 'outsource');
      await widePeriod(app, '#outsource-dates');
      await click(app, `[data-out-view=${view}]`);
    },
    selector: '#report-table table:has(td:not(.empty))',
    shows: ['₹1,25,00,000.00'],
  })),
  {
    name: 'reports-sales',
    open: (app) => reportsTab(app, 'gst'),
    selector: '#report-table table:has(td:not(.empty))',
    shows: ['₹11,79,99,99,998.82'],
  },
  {
    name: 'reports-purchases',
    async open(app) {
      await reportsTab(app, 'gst');
      await click(app, '[data-gst-register=purchase]');
      await app.page.waitForSelector('#purchase-report-filter');
      await widePeriod(app, '#purchase-report-filter');
    },
    selector: '#report-table table:has(td:not(.empty))',
    shows: ['Sri Lakshmi Narasimha'],
  },
];

test('no number, date, amount, status, priority or word of a name breaks in any table at 1366 × 768 and 800 × 600', async (t) => {
  const app = await openShop(t, {
    viewport: sizes[0],
    settings: { gst_enabled: 'true', business_gstin: '32ABCDE1234F1Z5', business_state: 'Kerala' },
    load: false,
  });
  await seed((cmd, args) => app.call(cmd, args));
  await app.load();
  await pageLoaded(app.page);

  const seen = [];
  for (const table of tables) {
    await app.page.setViewportSize(sizes[0]);
    await table.open(app);
    await app.page.waitForSelector(table.selector);
    await settle(app.page);
    const text = (await app.page.textContent(table.selector)).toLowerCase();
    for (const shown of table.shows) assert.ok(text.includes(shown.toLowerCase()), `${table.name} shows ${shown}`);
    for (const size of sizes) {
      await app.page.setViewportSize(size);
      await settle(app.page);
      await app.page.locator(table.selector).scrollIntoViewIfNeeded();
      await app.screenshot(`table-${table.name}-${size.width}x${size.height}`);
      const faults = await app.page.evaluate(cellFaults, { selector: table.selector, fits: table.fits });
      for (const fault of faults) seen.push(`${table.name} at ${size.width}: ${fault}`);
    }
  }
  assert.deepEqual(seen, []);
  assert.deepEqual(app.pageErrors, []);
});
