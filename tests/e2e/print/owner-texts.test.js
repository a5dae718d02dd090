// The owner's own texts at the lengths a real shop types them, on every fixed form and the delivery report:
// each run of text drawn whole inside the box that clips it, in type of 6 px or more, and none over another.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createInvoice, openBillingShop } from '../billing/support.js';
import { importModule, settle } from '../shop.js';

// 60, 150, 60 and 60 characters: the shop's name and address, the customer's name, the device.
const shopName = 'Sri Venkateswara Mobile, Laptop and Tablet Service Centre 24';
const shopAddress =
  'Shop No. 14, Ground Floor, Sri Lakshmi Complex, Opp. Govt. Hospital, Near Gandhi Nagar Bus Stop, Nehru ' +
  'Road, Tiruchirappalli, Tamil Nadu 620017, India';
const customerName = 'Anantha Padmanabhan Krishnamoorthy Venkatasubramanian Iyer R';
const device = { brand: 'Samsung', model: 'Galaxy S24 Ultra 5G Enterprise Edition 512 GB', deviceType: 'Mobile' };

const shopSettings = {
  business_tagline: 'Genuine spare parts, doorstep pick-up and warranty on every repair we do',
  business_phone: '9447000000, 0431 2560000',
  business_email: 'service@srivenkateswaramobile.example.in',
  business_upi_id: 'srivenkateswara@okaxis',
  bank_name: 'State Bank of India',
  bank_account_number: '675432198765432',
  bank_ifsc: 'SBIN0070123',
  service_disclaimer: 'Devices not collected within 30 days are disposed of. Data backup is the customer’s own.',
};

const shopCustomer = {
  phone: '9876500000',
  address: 'Flat 12B, Sai Krupa Apartments, 4th Cross, Anna Nagar West, Tiruchirappalli 620018',
  ...device,
};

// Every run of text on the sheets shown: its lines, the box that clips it (the nearest one that hides its
// overflow) and its type size, in CSS pixels.
const drawnRuns = (page) =>
  page.evaluate(() => {
    const runs = [];
    for (const sheet of document.querySelectorAll('.invoice-sheet, .custom-print-sheet, .print-sheet')) {
      const walker = document.createTreeWalker(sheet, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        if (node.textContent.trim() === '') continue;
        const range = document.createRange();
        range.selectNodeContents(node);
        const lines = [...range.getClientRects()].filter((rect) => rect.width > 0.5 && rect.height > 0.5);
        let clip = node.parentElement;
        while (clip !== sheet && getComputedStyle(clip).overflow === 'visible') clip = clip.parentElement;
        const box = clip.getBoundingClientRect();
        runs.push({
          text: node.textContent.trim().slice(0, 40),
          clip: [box.left, box.top, box.right, box.bottom],
          lines: lines.map((rect) => [rect.left, rect.top, rect.right, rect.bottom]),
          font: parseFloat(getComputedStyle(node.parentElement).fontSize),
        });
      }
    }
    return runs;
  });

const slack = 0.6;
const inside = ([l, t, r, b], [L, T, R, B]) => l >= L - slack && t >= T - slack && r <= R + slack && b <= B + slack;
const meet = ([l, t, r, b], [L, T, R, B]) => l < R - slack && L < r - slack && t < B - slack && T < b - slack;

async function assertWhole(app, label, wholeTexts) {
  await settle(app.page);
  const runs = await drawnRuns(app.page);
  assert.ok(runs.length > 10, `${label}: no sheet`);
  for (const run of runs) {
    assert.ok(run.font >= 6, `${label}: "${run.text}" at ${run.font} px`);
    for (const line of run.lines) assert.ok(inside(line, run.clip), `${label}: "${run.text}" is cut by its box`);
  }
  for (const [index, one] of runs.entries()) {
    for (const other of runs.slice(index + 1)) {
      const over = one.lines.some((line) => other.lines.some((next) => meet(line, next)));
      assert.ok(!over, `${label}: "${one.text}" is drawn over "${other.text}"`);
    }
  }
  const shown = (
    await app.page.$$eval('.invoice-sheet, .custom-print-sheet, .print-sheet', (sheets) =>
      sheets.map((sheet) => sheet.textContent).join(' '),
    )
  ).replace(/\s+/g, ' ');
  for (const text of wholeTexts) assert.ok(shown.includes(text), `${label}: "${text}" is not on the sheet`);
}

const closeAll = (app) =>
  app.page.evaluate(() => {
    for (const open of document.querySelectorAll('.modal-backdrop, .print-preview-overlay')) open.remove();
  });

const choose = (app, select, value) =>
  app.page.evaluate(
    ([id, paper]) => {
      const chooser = document.getElementById(id);
      chooser.value = paper;
      chooser.dispatchEvent(new Event('change'));
    },
    [select, value],
  );

const deviceLine = `${device.brand} ${device.model} ${device.deviceType}`;

// The shops whose texts print: in English at the lengths above, and with the name and the customer in
// Hindi and the address in Tamil, whose letters take taller lines.
const shops = [
  { label: 'English', shopName, shopAddress, customerName },
  {
    label: 'Hindi and Tamil',
    shopName: 'श्री वेंकटेश्वर मोबाइल, लैपटॉप और टैबलेट सर्विस सेंटर',
    shopAddress:
      'கடை எண் 14, தரைத்தளம், ஸ்ரீ லட்சுமி வளாகம், அரசு மருத்துவமனை எதிரில், காந்தி நகர் பேருந்து ' +
      'நிறுத்தம் அருகில், நேரு சாலை, திருச்சிராப்பள்ளி, தமிழ்நாடு 620017',
    customerName: 'अनंत पद्मनाभन कृष्णमूर्ति वेंकटसुब्रमण्यम अय्यर',
  },
];

test('the English texts are as long as the owner types them: 60, 150, 60 and 60 characters', () => {
  assert.deepEqual(
    [shopName, shopAddress, customerName, deviceLine].map((text) => text.length),
    [60, 150, 60, 60],
  );
});

for (const shop of shops) {
  test(`long owner texts in ${shop.label} print whole on the A5 and A4 invoice and estimate, the job card and the delivery report`, async (t) => {
    await printsWhole(t, shop);
  });
}

async function printsWhole(t, { label: language, shopName, shopAddress, customerName }) {
  const settings = { ...shopSettings, business_name: shopName, business_address: shopAddress };
  const customer = { ...shopCustomer, customerName };
  const pictures = language === 'English' ? 'english' : 'scripts';
  const app = await openBillingShop(t, { settings, viewport: { width: 1366, height: 768 } });
  const invoice = await createInvoice(
    app,
    {
      description: JSON.stringify([
        {
          item: `${device.brand} ${device.model} ${device.deviceType} display`,
          serial: '356789104567891',
          hsn: '85177090',
          qty: 1,
          rateMinor: 12711864,
          gstMinor: 2288136,
          totalMinor: 15000000,
        },
      ]),
      subtotalMinor: 12711864,
      roundOffMinor: 0,
    },
    customer,
  );
  const whole = [shopName, customerName];
  await app.page.evaluate((record) => window.billing.openInvoiceDialog(record), invoice);
  await app.page.waitForSelector('.invoice-modal .saved-invoice-model');
  await assertWhole(app, 'A5 invoice', [...whole, shopAddress, customer.address]);
  await app.screenshot(`owner-texts-${pictures}-invoice-a5-1366x768`);
  await choose(app, 'invoice-model-layout', 'a4-portrait');
  await app.page.waitForSelector('.invoice-modal .sales-a4-flow');
  await assertWhole(app, 'A4 invoice', [...whole, shopAddress]);
  await closeAll(app);

  const estimate = await app.call('create_estimate', {
    request: {
      customerName,
      phone: '9876500000',
      itemsJson: JSON.stringify([
        { item: 'Display assembly', hsn: '', qty: 1, rateMinor: 1500000, gstMinor: 0, totalMinor: 1500000 },
      ]),
      totalMinor: 1500000,
      gstEnabled: false,
    },
  });
  assert.ok(estimate.ok, JSON.stringify(estimate));
  await app.page.evaluate((record) => window.billing.openEstimateDialog(record), estimate.ok);
  await app.page.waitForSelector('#estimate-preview .saved-invoice-model');
  await assertWhole(app, 'A5 estimate', [...whole, shopAddress]);
  await choose(app, 'estimate-layout', 'a4');
  await app.page.waitForSelector('#estimate-preview .custom-print-sheet');
  await assertWhole(app, 'A4 estimate', whole);
  await closeAll(app);

  const detail = await app.call('get_job_detail', { jobId: invoice.jobId });
  await importModule(app.page, '/frontend/screens/jobs/job-card/open-job-card.js', 'jobCard');
  await app.page.evaluate((job) => window.jobCard.openJobCardPrint(job), detail.ok);
  await app.page.waitForSelector('.workspace-print-pages > *');
  for (const paper of ['a5-landscape', 'a5-portrait', 'thermal-80', 'thermal-58']) {
    await choose(app, 'job-card-paper', paper);
    await assertWhole(app, `job card ${paper}`, [...whole, deviceLine]);
    if (paper === 'a5-portrait') await app.screenshot(`owner-texts-${pictures}-job-card-a5-portrait-1366x768`);
  }
  await closeAll(app);

  await importModule(app.page, '/frontend/screens/jobs/job-card/delivery-report.js', 'delivery');
  await app.page.evaluate(
    ([job, shop, record]) => window.delivery.showDeliveryReport(job, shop, record),
    [detail.ok, settings, invoice],
  );
  await app.page.waitForSelector('.delivery-report');
  await assertWhole(app, 'delivery report', [...whole, shopAddress, deviceLine]);
  assert.deepEqual(app.pageErrors, []);
}
