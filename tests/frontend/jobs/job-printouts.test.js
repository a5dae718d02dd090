import assert from 'node:assert/strict';
import { test } from 'node:test';
import { renderA5JobCard } from '../../../frontend/screens/jobs/job-card/a5-job-card.js';
import { deliveryReportSheet } from '../../../frontend/screens/jobs/job-card/delivery-report.js';
import { jobCardRendering } from '../../../frontend/screens/jobs/job-card/paper-choices.js';
import { defaultJobCardLayoutJson } from '../../../frontend/print/index.js';

const job = {
  id: 4,
  jobNumber: 'JOB-00004',
  customerName: 'Anita <b>Rao</b>',
  phone: '9876500000',
  deviceType: 'Laptop',
  brand: 'Dell',
  model: null,
  issueDescription: 'No power\nFan noise',
  status: 'ready',
  priority: 'high',
  receivedAt: '2026-12-01 10:00:00',
  warrantyDays: 0,
};

const png = 'data:image/png;base64,iVBORw0KGgo=';
const text = (markup) => String(markup);

test('the delivery report: draft line, fallbacks, warranty, invoice and terms', () => {
  const draft = text(deliveryReportSheet(job, {}, undefined));
  assert.match(draft, /Draft — delivery has not been recorded for this job\./);
  assert.match(draft, /<span>Invoice<\/span><strong>—<\/strong>/);
  assert.match(draft, /<span>Payment status<\/span><strong>Not recorded<\/strong>/);
  assert.match(draft, /<span>Warranty period<\/span><strong>Not recorded<\/strong>/);
  assert.match(draft, /<span>Address<\/span><strong>—<\/strong>/);
  assert.match(draft, /<h1>Business<\/h1>/);
  assert.doesNotMatch(draft, /Delivery Terms/);
  assert.match(draft, /Anita &lt;b&gt;Rao&lt;\/b&gt;/, 'markup in a name is escaped');
  assert.match(draft, /No power<br>Fan noise/);

  const delivered = {
    ...job,
    status: 'delivered',
    warrantyDays: 90,
    warrantyExpiresAt: '2027-03-01',
    invoiceNumber: 'INV-00002',
  };
  const settings = { delivery_report_terms: 'No returns <after> 7 days\nKeep this report', business_name: 'Sai Care' };
  const report = text(deliveryReportSheet(delivered, settings, { invoiceNumber: 'INV-00002', paymentStatus: 'paid' }));
  assert.doesNotMatch(report, /Draft/);
  assert.match(report, /<strong>90 days<\/strong>/);
  assert.match(report, /<strong>01\/03\/2027<\/strong>/);
  assert.match(report, /<strong>PAID<\/strong>/);
  assert.match(report, /Delivery Terms &amp; Conditions<\/h3><p>No returns &lt;after&gt; 7 days<br>Keep this report/);
  assert.match(report, /Printed on<\/span><strong>\d{2}\/\d{2}\/\d{4}</);
});

test('the A5 portrait card: fallbacks, escaping, and the QR only with its flag and a stored image', () => {
  const card = text(renderA5JobCard(job, {}));
  assert.match(card, /Business Name/);
  assert.match(card, />Not set</, 'no estimate');
  assert.match(card, />Not recorded</, 'no condition notes');
  assert.match(card, />Accessories: None</);
  assert.match(card, />READY</);
  assert.match(card, />Dell Laptop</);
  assert.match(card, /Anita &lt;b&gt;Rao&lt;\/b&gt;/);
  assert.doesNotMatch(card, /<img/, 'no logo');
  assert.match(text(renderA5JobCard({ ...job, estimatedCostMinor: 0 }, {})), /Estimated cost: ₹0\.00/);

  const qrCases = [
    ['flag and image', { payment_qr_on_job_card: 'true', payment_qr_code: png }, true],
    ['image without the flag', { payment_qr_code: png }, false],
    ['flag without an image', { payment_qr_on_job_card: 'true' }, false],
    [
      'a stored value that is no image data',
      { payment_qr_on_job_card: 'true', payment_qr_code: 'javascript:alert(1)' },
      false,
    ],
  ];
  for (const [name, settings, shown] of qrCases)
    assert.equal(text(renderA5JobCard(job, settings)).includes('jobcard-payment-qr'), shown, name);
  assert.match(
    text(renderA5JobCard(job, { business_logo: png })),
    /<img src="data:image\/png;base64,iVBORw0KGgo=" alt="Business logo">/,
  );
});

test('each paper choice takes its rendering and page rule', () => {
  const stored = defaultJobCardLayoutJson;
  const cases = [
    ['a5-landscape', {}, 'layout', 'A5 landscape; margin: 0'],
    ['a5-portrait', {}, 'a5-form', 'A5 portrait; margin: 0'],
    ['thermal-80', {}, 'flowing', '80mm 200mm; margin: 3mm'],
    ['thermal-58', {}, 'flowing', '58mm 200mm; margin: 3mm'],
    ['a5-portrait', { custom_print_job_a5: stored }, 'layout', 'A5 portrait; margin: 0'],
    ['thermal-58', { custom_print_job_a5: stored }, 'layout', '58mm 200mm; margin: 0'],
    ['a5-landscape', { custom_print_job_a5: '{not json' }, 'flowing', 'A5 landscape; margin: 10mm'],
  ];
  for (const [choice, settings, kind, rule] of cases) {
    const rendering = jobCardRendering(choice, settings);
    assert.equal(rendering.kind, kind, `${choice} ${Object.keys(settings)}`);
    assert.ok(rendering.pageRule.includes(`size: ${rule}`), rendering.pageRule);
  }
});
