import assert from 'node:assert/strict';
import { test } from 'node:test';
import { jobUpdateMessage } from '../../../frontend/screens/jobs/whatsapp/job-message.js';
import { whatsAppLink } from '../../../frontend/print/index.js';

const job = {
  customerName: 'Anita',
  jobNumber: 'JOB-00009',
  brand: 'Dell',
  model: '',
  deviceType: 'Laptop',
  status: 'waiting_approval',
};

test('the update message fills in the job and falls back where the settings are empty', () => {
  assert.equal(
    jobUpdateMessage(job, {}),
    [
      'Hello Anita,',
      '',
      'Update from Orvo Service Centre',
      'Job: JOB-00009',
      'Device: Dell Laptop',
      'Status: waiting approval',
      '',
      'Please retain your job number for future reference.',
      '',
      'Please contact us if you need any assistance. Thank you.',
    ].join('\n'),
  );
  const message = jobUpdateMessage(job, { business_name: 'Sai Care', service_disclaimer: 'Line one\nLine two' });
  assert.match(message, /^Update from Sai Care$/m);
  assert.match(message, /\n\nLine one\nLine two\n\nPlease contact us/);
});

test('the chat link percent-encodes the message', () => {
  assert.equal(
    whatsAppLink('919876543210', 'Tom & Jerry\nनमस्ते (ok)'),
    'https://wa.me/919876543210?text=Tom%20%26%20Jerry%0A%E0%A4%A8%E0%A4%AE%E0%A4%B8%E0%A5%8D%E0%A4%A4%E0%A5%87%20(ok)',
  );
});
