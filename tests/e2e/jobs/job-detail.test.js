import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { copyFile, mkdir } from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { promisify } from 'node:util';
import { pdfFacts } from '../billing/support.js';
import { paths } from '../harness.js';
import { importModule, settle, textOf } from '../shop.js';
import { failCommand, ok, openSeededShop, sql, takeIn } from './jobs-shop.js';
import '../quiet-opener.js';

// The back end, asked straight.
const callOf = (app) => (cmd, args) => app.call(cmd, args);

// What Chromium prints of the page on show, on the paper its page rule names, kept in test-artifacts/e2e/.
async function printed(page, name) {
  await mkdir(paths.artifacts, { recursive: true });
  const file = path.join(paths.artifacts, `${name}.pdf`);
  await page.pdf({ path: file, preferCSSPageSize: true });
  return { file, ...(await pdfFacts(file)) };
}

const notice = (page) => page.waitForSelector('#notice .notice').then((element) => element.textContent());

// Two submissions in one go, as a double click sends them.
const submitTwice = (page, form) =>
  page.evaluate((css) => {
    const element = document.querySelector(css);
    element.requestSubmit();
    element.requestSubmit();
  }, form);

async function openFromDashboard(app, jobNumber) {
  await app.page.click(`.job-row:has-text("${jobNumber}")`);
  await app.page.waitForSelector('.job-detail-modal');
}

test('a status change shows its notice, closes the dialog and the dashboard shows the new badge', async (t) => {
  let job;
  let repairing;
  const app = await openSeededShop(t, async (call) => {
    job = await takeIn(call, { brand: 'Dell' });
    repairing = await takeIn(call, { customerName: 'Vikram', phone: '9000000002' });
    await ok(call, 'update_job_status', { request: { jobId: repairing.id, status: 'repairing' } });
  });
  await openFromDashboard(app, job.jobNumber);
  assert.equal(await textOf(app.page, '.job-detail-modal h2'), 'Dell Laptop');
  await app.screenshot('job-detail-800x600');
  await app.page.setViewportSize({ width: 1440, height: 900 });
  await app.screenshot('job-detail-1440x900');
  await app.page.selectOption('#detail-status', 'ready');
  await app.page.click('#save-status');
  assert.equal(await notice(app.page), 'Job status updated.');
  await app.page.waitForSelector('.modal-backdrop', { state: 'detached' });
  await app.page.waitForSelector(`.job-row:has-text("${job.jobNumber}") .badge.ready`);

  // A status the dialog does not offer stays selected, so an update without a change keeps it.
  await openFromDashboard(app, repairing.jobNumber);
  assert.equal(await app.page.inputValue('#detail-status'), 'repairing');
  await app.page.click('#save-status');
  await app.page.waitForSelector('.modal-backdrop', { state: 'detached' });
  assert.equal((await ok(callOf(app), 'get_job_detail', { jobId: repairing.id })).status, 'repairing');
  assert.deepEqual(app.pageErrors, []);
});

// The owner's own choice of a status: the select focused and moved with the keyboard, as a trusted change.
async function chooseStatus(page, steps) {
  await page.focus('#detail-status');
  for (let step = 0; step < steps; step += 1) await page.keyboard.press('ArrowDown');
}

const question = (page) => textOf(page, '.workspace-question-message');

test('a status chosen and not applied asks before the dialog closes; agreed, the stored status stays', async (t) => {
  let job;
  const app = await openSeededShop(t, async (call) => (job = await takeIn(call)));
  const closeBy = {
    escape: () => app.page.keyboard.press('Escape'),
    'the close button': () => app.page.click('.job-detail-modal .modal-header .icon-button'),
  };
  for (const [how, close] of Object.entries(closeBy)) {
    await openFromDashboard(app, job.jobNumber);
    await chooseStatus(app.page, 3);
    assert.equal(await app.page.inputValue('#detail-status'), 'ready', how);

    await close();
    assert.equal(await question(app.page), 'Leave this page? The status you chose is not updated.', how);
    await app.page.click('.workspace-question [data-cancel]');
    await settle(app.page);
    assert.equal(await app.page.locator('.job-detail-modal').count(), 1, `${how}: declined, the dialog stays`);
    assert.equal(await app.page.inputValue('#detail-status'), 'ready', `${how}: with the choice`);

    await close();
    await app.page.click('.workspace-question [data-continue]');
    await app.page.waitForSelector('.job-detail-modal', { state: 'detached' });
    assert.equal(app.sent('update_job_status').length, 0, `${how}: agreed, nothing is stored`);
    await openFromDashboard(app, job.jobNumber);
    assert.equal(await app.page.inputValue('#detail-status'), 'received', `${how}: the stored status`);
    await closeBy.escape();
    await app.page.waitForSelector('.job-detail-modal', { state: 'detached' });
  }

  // A choice taken back, and one applied, leave nothing to ask about.
  await openFromDashboard(app, job.jobNumber);
  await chooseStatus(app.page, 1);
  await app.page.keyboard.press('ArrowUp');
  await closeBy.escape();
  await app.page.waitForSelector('.job-detail-modal', { state: 'detached' });
  await openFromDashboard(app, job.jobNumber);
  await chooseStatus(app.page, 1);
  await app.page.click('#save-status');
  assert.equal(await notice(app.page), 'Job status updated.');
  assert.equal(await question(app.page), null);
  assert.equal((await ok(callOf(app), 'get_job_detail', { jobId: job.id })).status, 'diagnosing');
  assert.deepEqual(app.pageErrors, []);
});

test('warranty: the notice tells the warranty as stored, a delivered job shows its cover, a refusal is shown', async (t) => {
  let open;
  let delivered;
  let longAgo;
  const app = await openSeededShop(t, async (call, shop) => {
    open = await takeIn(call);
    delivered = await takeIn(call, { customerName: 'Vikram', phone: '9000000002' });
    longAgo = await takeIn(call, { customerName: 'Leela', phone: '9000000003' });
    for (const job of [delivered, longAgo])
      await ok(call, 'update_job_status', { request: { jobId: job.id, status: 'delivered' } });
    await sql(shop, `UPDATE jobs SET delivered_at = '2020-01-01 10:00:00' WHERE id = ${longAgo.id}`);
  });
  const dayFirst = (iso) => iso.split('-').reverse().join('/');
  const saveWarranty = async (job, days) => {
    await openFromDashboard(app, job.jobNumber);
    await app.page.fill('#warranty-days', days);
    await app.page.evaluate(() => document.getElementById('notice').replaceChildren());
    await app.page.click('#save-warranty');
    // The page behind is drawn again before the dialog opens afresh and tells the warranty.
    return notice(app.page);
  };
  // The refused days stay typed: the owner agrees to leave them.
  const closeDialog = async () => {
    await app.page.keyboard.press('Escape');
    if (await app.page.locator('.workspace-question').count())
      await app.page.click('.workspace-question [data-continue]');
    await app.page.waitForSelector('.job-detail-modal', { state: 'detached' });
  };

  assert.equal(await saveWarranty(open, '90'), 'Warranty period saved. It becomes active when the job is delivered.');
  await closeDialog();
  const said = await saveWarranty(delivered, '90');
  const expiry = (await ok(callOf(app), 'get_job_detail', { jobId: delivered.id })).warrantyExpiresAt;
  assert.ok(expiry);
  assert.equal(said, `Warranty period saved. It is active until ${dayFirst(expiry)}.`);
  assert.ok(
    (await textOf(app.page, '.job-detail-modal .detail-grid .helper')).includes(`Covered until ${dayFirst(expiry)}`),
  );

  await app.page.fill('#warranty-days', '3651');
  await app.page.click('#save-warranty');
  // The saved notice may still be on show: the refusal is a notice of its own.
  await app.page.waitForSelector('#notice .notice:has-text("Warranty must be between 0 and 3650 days")');
  assert.equal(await app.page.locator('.job-detail-modal').count(), 1, 'the dialog stays');
  await closeDialog();
  assert.equal(await saveWarranty(delivered, '0'), 'Warranty period saved. This job has no warranty.');
  await closeDialog();
  assert.equal(await saveWarranty(longAgo, '30'), 'Warranty period saved. It ended on 31/01/2020.');
  assert.deepEqual(app.pageErrors, []);
});

test('notes: a blank one is not sent, one press adds one note, and a note is edited', async (t) => {
  let job;
  const app = await openSeededShop(t, async (call) => (job = await takeIn(call)));
  await openFromDashboard(app, job.jobNumber);
  await app.page.fill('#note-body', '   ');
  await app.page.click('#note-form button[type=submit]');
  await settle(app.page);
  assert.equal(app.sent('add_service_note').length, 0);

  await app.page.fill('#note-body', 'Battery <swollen>');
  await submitTwice(app.page, '#note-form');
  await app.page.waitForSelector('.service-note-body:has-text("Battery <swollen>")');
  assert.equal(app.sent('add_service_note').length, 1, 'a double click stores one note');
  assert.equal(await notice(app.page), 'Service note added.');

  await app.page.click('.edit-note-button');
  await app.page.fill('.edit-note-form textarea', 'Battery replaced');
  await app.page.click('.edit-note-form button[type=submit]');
  await app.page.waitForSelector('.service-note-body:has-text("Battery replaced")');
  const notes = (await ok(callOf(app), 'get_job_detail', { jobId: job.id })).notes;
  assert.deepEqual(
    notes.map((note) => note.body),
    ['Battery replaced'],
  );
});

// The detail dialog as a fresh module in the page, with Add sale and the outsourced-charge review standing in
// as stub openers that record the jobs they were opened for.
async function withSaleStubs(app) {
  await app.page.route('**/frontend/**/*.css', (route) => route.fulfill({ contentType: 'text/javascript', body: '' }));
  await importModule(app.page, '/frontend/app/openers.js', 'openers');
  await app.page.evaluate(() => {
    window.openers.registerOpener('sale-for-job', (job) => (window.saleOpened ??= []).push(job.id));
    window.openers.registerOpener('outsource-review', (job, records) =>
      (window.reviewOpened ??= []).push([job.id, records.map((r) => r.id)]),
    );
  });
  await importModule(app.page, '/frontend/screens/jobs/job-detail/open-job-detail.js', 'jobDetail');
}

test('outsourced work: added once, Add sale refused until reviewed, and an invoice that covers it', async (t) => {
  let job;
  const app = await openSeededShop(t, async (call) => (job = await takeIn(call)));
  await withSaleStubs(app);
  const open = () => app.page.evaluate((id) => window.jobDetail.openJobDetail(id), job.id);
  await open();
  await app.page.waitForSelector('.job-detail-modal');
  assert.equal(await app.page.isDisabled('#add-to-invoice'), true, 'nothing to add without records');
  await app.page.click('#add-sale');
  await app.page.waitForFunction(() => window.saleOpened?.length === 1);
  assert.equal(await app.page.locator('.modal-backdrop').count(), 0, 'the sale page is not covered by the dialog');

  await open();
  await app.page.click('#add-outsource');
  await app.page.waitForSelector('#outsource-form');
  assert.equal(await app.page.inputValue('#outsource-form [name=charge]'), '0');
  await app.page.fill('[name=agencyName]', 'Chip Lab');
  await app.page.fill('[name=itemDescription]', 'Board');
  await app.page.fill('[name=charge]', '1250.50');
  await app.page.fill('[name=workDetails]', 'Reflow');
  await submitTwice(app.page, '#outsource-form');
  await app.page.waitForSelector('.job-detail-modal .outsource-ticket-list article');
  assert.equal(app.sent('add_outsource_record').length, 1, 'a double click stores one record');
  assert.equal(app.sent('add_outsource_record')[0].args.request.chargeMinor, 125050);

  await app.page.click('#add-sale');
  assert.equal(await notice(app.page), 'Review the outsourced charge with Add to Invoice before opening Add Sale.');
  await app.page.waitForSelector('#add-to-invoice.attention-three');
  assert.equal(await app.page.evaluate(() => window.saleOpened.length), 1);

  await app.page.click('#add-to-invoice');
  const records = await ok(callOf(app), 'job_outsource_records', { jobId: job.id });
  await app.page.waitForFunction(() => window.reviewOpened?.length === 1);
  assert.deepEqual(await app.page.evaluate(() => window.reviewOpened[0]), [job.id, records.map((r) => r.id)]);
  assert.equal(await app.page.locator('.modal-backdrop').count(), 0, 'the review leads to the sale page alone');

  await app.page.evaluate((id) => sessionStorage.setItem(`outsource-invoice-${id}`, '{}'), job.id);
  await open();
  await app.page.click('#add-sale');
  await app.page.waitForFunction(() => window.saleOpened.length === 2);
  assert.deepEqual(await app.page.evaluate(() => window.saleOpened), [job.id, job.id]);

  await app.page.evaluate((id) => sessionStorage.removeItem(`outsource-invoice-${id}`), job.id);
  await ok(callOf(app), 'create_invoice', {
    request: {
      jobId: job.id,
      documentType: 'invoice',
      description: JSON.stringify([{ item: 'Motherboard repair', qty: 1, rateMinor: 125050, totalMinor: 125050 }]),
      subtotalMinor: 125050,
      discountMinor: 0,
      roundOffMinor: 0,
      taxRateBasisPoints: 0,
      paymentStatus: 'unpaid',
    },
  });
  await open();
  await app.page.waitForSelector('#add-to-invoice:disabled:has-text("Added to Invoice")');
  await app.page.click('#add-sale');
  await app.page.waitForFunction(() => window.saleOpened.length === 3);
});

// Each field of the outsourced-work form as drawn: its caption's type, whether the field stands under the
// caption, and how much of the form's width the field takes. Run in the page.
function outsourceFields() {
  const form = document.getElementById('outsource-form');
  const formStyle = getComputedStyle(form);
  const formWidth = form.clientWidth - parseFloat(formStyle.paddingLeft) - parseFloat(formStyle.paddingRight);
  return [...form.querySelectorAll('label')].map((label) => {
    const caption = document.createRange();
    caption.selectNodeContents(label.firstChild);
    const field = label.querySelector('input, select, textarea').getBoundingClientRect();
    const { fontSize, fontWeight, color } = getComputedStyle(label);
    return {
      caption: label.firstChild.textContent,
      type: [fontSize, fontWeight, color].join(' '),
      underCaption: field.top >= caption.getBoundingClientRect().bottom,
      share: Math.round((field.width / formWidth) * 100) / 100,
    };
  });
}

test('the outsourced-work form draws Work details and Notes as its other fields, at both window sizes', async (t) => {
  let job;
  const app = await openSeededShop(t, async (call) => (job = await takeIn(call)));
  await openFromDashboard(app, job.jobNumber);
  await app.page.click('#add-outsource');
  await app.page.waitForSelector('#outsource-form');
  for (const size of [
    { width: 1366, height: 768 },
    { width: 800, height: 600 },
  ]) {
    await app.page.setViewportSize(size);
    await settle(app.page);
    await app.screenshot(`outsource-form-${size.width}x${size.height}`);
    const fields = await app.page.evaluate(outsourceFields);
    const [gridField] = fields;
    for (const field of fields) {
      const label = `${field.caption} at ${size.width}`;
      assert.equal(field.type, gridField.type, `${label}: the form's caption type`);
      assert.equal(field.underCaption, true, `${label}: the field under its caption`);
    }
    // The two text areas take the form's width, the grid's fields about half of it each.
    const shares = Object.fromEntries(fields.map((field) => [field.caption, field.share]));
    assert.deepEqual([shares['Work details*'], shares.Notes], [1, 1], `${size.width}`);
    assert.ok(gridField.share > 0.45 && gridField.share < 0.5, `${size.width}: ${gridField.share}`);
  }
});

// The invoice dialog is billing's: the job dialog opens it through the frame's opener, over itself.
test("View invoice shows the job's invoice, read afresh, in the invoice dialog", async (t) => {
  let job;
  let invoice;
  const app = await openSeededShop(t, async (call) => {
    job = await takeIn(call);
    invoice = await ok(call, 'create_invoice', {
      request: {
        jobId: job.id,
        documentType: 'invoice',
        description: JSON.stringify([{ item: 'Screen replacement', qty: 1, rateMinor: 450000, totalMinor: 450000 }]),
        subtotalMinor: 450000,
        discountMinor: 0,
        roundOffMinor: 0,
        taxRateBasisPoints: 0,
        paymentStatus: 'unpaid',
      },
    });
  });
  await openFromDashboard(app, job.jobNumber);
  await app.page.click(`#invoice-action:has-text("View invoice ${invoice.invoiceNumber}")`);
  const dialog = await app.page.waitForSelector('.invoice-modal .invoice-sheet');
  assert.match(await dialog.textContent(), new RegExp(invoice.invoiceNumber));
  assert.deepEqual(
    app.sent('get_job_invoice').map((request) => request.args),
    [{ jobId: job.id }, { jobId: job.id }],
    'one read for the button\u2019s look, one for the dialog',
  );
  assert.equal(await app.page.locator('.job-detail-modal').count(), 1, 'the job dialog stays under it');
  assert.deepEqual(app.pageErrors, []);
});

test('edit job keeps the add-to-invoice text, and Escape goes back to the job', async (t) => {
  let job;
  const app = await openSeededShop(t, async (call) => {
    job = await takeIn(call, { email: 'anita@example.com' });
    const detail = await ok(call, 'get_job_detail', { jobId: job.id });
    await ok(call, 'update_job', {
      request: {
        jobId: job.id,
        customerName: detail.customerName,
        phone: detail.phone,
        email: detail.email,
        deviceType: detail.deviceType,
        issueDescription: detail.issueDescription,
        priority: detail.priority,
        addToInvoice: 'Screen replacement',
      },
    });
  });
  await openFromDashboard(app, job.jobNumber);
  await app.page.click('#edit-job');
  await app.page.waitForSelector('#edit-job-form');
  await app.page.keyboard.press('Escape');
  await app.page.waitForSelector('.job-detail-modal #add-sale');

  await app.page.click('#edit-job');
  await app.page.fill('#edit-job-form [name=email]', '');
  await app.page.fill('#edit-job-form [name=model]', 'Inspiron');
  await app.page.click('#edit-job-form button[type=submit]');
  assert.equal(await notice(app.page), 'Job changes saved.');
  const detail = await ok(callOf(app), 'get_job_detail', { jobId: job.id });
  assert.equal(detail.addToInvoice, 'Screen replacement');
  assert.equal(detail.model, 'Inspiron');
  assert.equal(detail.email, null);
  assert.equal(detail.estimatedCostMinor, null);
});

const customLayout = JSON.stringify({
  width: 148,
  height: 210,
  orientation: 'portrait',
  elements: [{ type: 'text', field: 'job.number', x: 10, y: 10, w: 80, h: 8 }],
});

const pageRule = (page) => textOf(page, '.print-preview-overlay .dynamic-page-size');

test('the job card: each paper choice takes its rendering and page rule; a stored layout serves all four', async (t) => {
  let job;
  const app = await openSeededShop(t, async (call) => (job = await takeIn(call)));
  await openFromDashboard(app, job.jobNumber);
  await app.page.click('#print-job');
  await app.page.waitForSelector('.print-preview-overlay .custom-print-sheet');
  // [choice, sheet, page rule, page size, page size under a stored layout]; a roll's length is its card's,
  // written into its rule (null here).
  const cases = [
    ['a5-landscape', '.custom-print-sheet', /size: A5 landscape; margin: 0/, [210, 148], 'A5 landscape'],
    ['a5-portrait', '.jobcard-a5-model', /size: A5 portrait; margin: 0/, [148, 210], 'A5 portrait'],
    ['thermal-80', '.print-sheet.thermal-80', /size: 80mm ([\d.]+)mm; margin: 3mm/, [80, null], '80mm 200mm'],
    ['thermal-58', '.print-sheet.thermal-58', /size: 58mm ([\d.]+)mm; margin: 3mm/, [58, null], '58mm 200mm'],
  ];
  for (const [choice, sheet, rule, size] of cases) {
    await app.page.selectOption('#job-card-paper', choice);
    await app.page.waitForSelector(`.workspace-print-pages > ${sheet}`);
    const shownRule = await pageRule(app.page);
    const shown = rule.exec(shownRule);
    assert.ok(shown, choice);
    // The toolbar's line names the page the rule prints on, a roll's measured length with it.
    const line = await textOf(app.page, '.print-preview-line');
    assert.equal(line, `${job.jobNumber} · ${/size: ([^;]+);/.exec(shownRule)[1]} preview`, choice);
    await app.screenshot(`job-card-${choice}`);
    if (!size[1]) {
      await app.page.setViewportSize({ width: 1366, height: 768 });
      await app.screenshot(`job-card-${choice}-1366x768`);
      await app.page.setViewportSize({ width: 800, height: 600 });
    }
    const pdf = await printed(app.page, `job-card-${choice}-chromium`);
    const length = size[1] ?? Number(/ ([\d.]+)mm preview$/.exec(line)[1]);
    assert.equal(pdf.pages, 1, choice);
    assert.equal(pdf.size[0], size[0], choice);
    assert.ok(Math.abs(pdf.size[1] - length) <= 1, `${choice}: ${pdf.size[1]} mm printed, ${length} mm in "${line}"`);
    assert.ok(pdf.text.includes(job.jobNumber), choice);
    assert.ok(!pdf.text.includes('Print layout'), 'only the sheet prints');
  }
  const portrait = await app.page.$eval('.workspace-print-pages', (pages) => pages.innerHTML.length);
  assert.ok(portrait > 0);
  const a5 = await app.page.evaluate(() => {
    document.querySelector('#job-card-paper').value = 'a5-portrait';
    document.querySelector('#job-card-paper').dispatchEvent(new Event('change'));
    const box = document.querySelector('.jobcard-a5-model').getBoundingClientRect();
    return [Math.round((box.width * 25.4) / 96), Math.round((box.height * 25.4) / 96)];
  });
  assert.deepEqual(a5, [148, 210], 'the A5 portrait form is 148 × 210 mm');
  await app.page.click('#close-print');

  await ok(callOf(app), 'save_settings', { settings: [{ key: 'custom_print_job_a5', value: customLayout }] });
  await app.page.click('#print-job');
  for (const [choice, , , , pageSize] of cases) {
    await app.page.selectOption('#job-card-paper', choice);
    assert.equal(await app.page.locator('.workspace-print-pages > .custom-print-sheet').count(), 1, choice);
    assert.ok((await pageRule(app.page)).includes(`size: ${pageSize}; margin: 0`), choice);
    assert.equal(await textOf(app.page, '.print-preview-line'), `${job.jobNumber} · ${pageSize} preview`, choice);
  }
});

test('the delivery report, with and without an invoice; a failed invoice read opens none', async (t) => {
  let plain;
  let billed;
  const app = await openSeededShop(t, async (call) => {
    plain = await takeIn(call);
    billed = await takeIn(call, { customerName: 'Vikram', phone: '9000000002' });
    await ok(call, 'create_invoice', {
      request: {
        jobId: billed.id,
        documentType: 'invoice',
        description: 'Service',
        subtotalMinor: 50000,
        discountMinor: 0,
        roundOffMinor: 0,
        taxRateBasisPoints: 0,
        paymentStatus: 'paid',
      },
    });
  });
  await openFromDashboard(app, plain.jobNumber);
  await app.page.click('#print-delivery');
  await app.page.waitForSelector('.delivery-report');
  assert.equal(app.sent('get_job_invoice').length, 0, 'no invoice to read');
  assert.match(await textOf(app.page, '.delivery-report'), /Payment status\s*Not recorded/);
  assert.ok((await pageRule(app.page)).includes('size: A4 portrait; margin: 12mm'));
  await app.page.click('#close-print');
  await app.page.click('.job-detail-modal .icon-button');

  await openFromDashboard(app, billed.jobNumber);
  await app.page.click('#print-delivery');
  await app.page.waitForSelector('.delivery-report');
  const invoice = await ok(callOf(app), 'get_job_invoice', { jobId: billed.id });
  const report = await textOf(app.page, '.delivery-report');
  assert.ok(report.includes(invoice.invoiceNumber));
  assert.match(report, /PAID/);
  await app.page.click('#close-print');

  // Terms longer than a page: every page A4, the signatures after the last term.
  const terms = Array.from({ length: 80 }, (_, index) => `Term ${index + 1}: the device is returned as listed.`);
  await ok(callOf(app), 'save_settings', {
    settings: [{ key: 'delivery_report_terms', value: [...terms, 'Last term of the shop.'].join('\n') }],
  });
  await app.page.click('#print-delivery');
  await app.page.waitForSelector('.delivery-terms');
  const pdf = await printed(app.page, 'delivery-report-terms-chromium');
  assert.ok(pdf.pages >= 2, `${pdf.pages} pages`);
  assert.deepEqual(pdf.size, [210, 297]);
  const every = (await promisify(execFile)('pdfinfo', ['-f', '1', '-l', String(pdf.pages), pdf.file])).stdout;
  assert.equal(every.match(/^Page\s+\d+ size:\s+59[45]\.\d+ x 841\.\d+ pts \(A4\)/gm)?.length, pdf.pages, every);
  for (const line of [terms[0], terms[79], 'Last term of the shop.', 'Authorised signature'])
    assert.ok(pdf.text.includes(line), line);
  await app.page.click('#close-print');

  await failCommand(app.page, 'get_job_invoice', 'Database error: disk I/O error');
  await app.page.click('#print-delivery');
  assert.equal(await notice(app.page), 'Database error: disk I/O error');
  assert.equal(await app.page.locator('.print-preview-overlay').count(), 0);
});

test('the WhatsApp update makes the job card PDF, then opens the chat; a number without digits makes none', async (t) => {
  let job;
  const app = await openSeededShop(t, async (call) => (job = await takeIn(call, { phone: '+91 98765-43210' })));
  await openFromDashboard(app, job.jobNumber);
  await app.page.click('#whatsapp-job');
  await app.page.waitForSelector('.whatsapp-modal form');
  await app.screenshot('job-whatsapp');
  await app.page.fill('.whatsapp-modal [name=phone]', 'call me');
  await app.page.click('.whatsapp-modal button[type=submit]');
  assert.equal(await notice(app.page), 'Enter a valid customer phone number.');
  assert.equal(app.sent('create_whatsapp_pdf').length, 0);

  await app.page.fill('.whatsapp-modal [name=phone]', '+91 98765-43210');
  await app.page.click('.whatsapp-modal button[type=submit]');
  await app.page.waitForFunction(
    () => document.querySelector('.whatsapp-modal button[type=submit]').textContent === 'WhatsApp',
  );
  assert.equal(await textOf(app.page, '#notice'), 'PDF created. The exact Orvo PDFs folder is open for attachment.');
  const [pdf] = app.sent('create_whatsapp_pdf');
  assert.equal(pdf.args.filename, `${job.jobNumber}-Job-Card`);
  assert.match(pdf.args.html, /@page\{size:A5 landscape;margin:0\}/);
  // The real PDF: one A5 landscape page.
  const made = await pdfFacts(pdf.reply.ok);
  assert.deepEqual([made.pages, made.size], [1, [210, 148]]);
  assert.ok(made.text.includes(job.jobNumber));
  await mkdir(paths.artifacts, { recursive: true });
  await copyFile(pdf.reply.ok, path.join(paths.artifacts, 'job-card-whatsapp.pdf'));
  const [link] = app.sent('open_whatsapp');
  const message = await app.page.inputValue('.whatsapp-modal [name=message]');
  assert.equal(link.args.url, `https://wa.me/919876543210?text=${encodeURIComponent(message.trim())}`);
  assert.match(message, new RegExp(`Job: ${job.jobNumber}`));
});

test('a job that does not exist opens the dialog with the back end\u2019s error', async (t) => {
  const app = await openSeededShop(t, async () => {});
  await withSaleStubs(app);
  await app.page.evaluate(() => window.jobDetail.openJobDetail(999));
  const error = await app.page.waitForSelector('.job-modal .error-box');
  const expected = await app.call('get_job_detail', { jobId: 999 });
  assert.equal(await error.textContent(), expected.error);
});
