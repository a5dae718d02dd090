import assert from 'node:assert/strict';
import { test } from 'node:test';
import { filterRecentJobs, recentJobsFooter } from '../../../frontend/screens/jobs/dashboard/recent-jobs.js';

const job = (jobNumber, customerName, phone, device, status) => ({ jobNumber, customerName, phone, device, status });

const recent = [
  job('JOB-00006', 'Anita Rao', '9876500000', 'Dell Inspiron Laptop', 'received'),
  job('JOB-00005', 'Vikram', '9123456789', 'Samsung A52 Mobile', 'ready'),
  job('JOB-00004', 'Meera', '9000000000', 'HP Printer', 'waiting_parts'),
  job('JOB-00003', 'Joseph', '9812345678', 'Lenovo Tab', 'delivered'),
];

const numbers = (jobs) => jobs.map((entry) => entry.jobNumber);

test('the filter matches number, name, phone and device in any case, within the chosen status', () => {
  const cases = [
    ['', 'all', ['JOB-00006', 'JOB-00005', 'JOB-00004', 'JOB-00003']],
    ['job-00005', 'all', ['JOB-00005']],
    ['  RA  ', 'all', ['JOB-00006', 'JOB-00005', 'JOB-00004']],
    ['91234', 'all', ['JOB-00005']],
    ['samsung', 'all', ['JOB-00005']],
    ['laptop', 'all', ['JOB-00006']],
    ['', 'ready', ['JOB-00005']],
    ['anita', 'ready', []],
    // A status the choice does not offer shows only under all statuses.
    ['', 'awaiting_parts', []],
    ['meera', 'all', ['JOB-00004']],
    ['no such job', 'all', []],
  ];
  for (const [text, status, shown] of cases)
    assert.deepEqual(numbers(filterRecentJobs(recent, text, status)), shown, `${JSON.stringify(text)} ${status}`);
});

test('the footer counts the shown jobs out of the recent ones', () => {
  assert.equal(recentJobsFooter(0, 0), 'Showing 0 of 0 recent jobs');
  assert.equal(recentJobsFooter(2, 6), 'Showing 2 of 6 recent jobs');
});
