// The dashboard's filter over the recent jobs it holds: pure, so the page asks nothing of the back end.

import { offeredJobStatuses } from '../../../domain/job-statuses.js';

// The status choice, in its order: value and label. "all" shows every status, also those not offered.
export const statusChoices = [['all', 'All statuses'], ...offeredJobStatuses];

const searchedTexts = (job) => [job.jobNumber, job.customerName, job.phone, job.device];

// The jobs whose status is the chosen one (exactly) and that hold the text, trimmed and in any letter case,
// in their number, customer name, phone or device.
export function filterRecentJobs(jobs, text, status) {
  const wanted = text.trim().toLowerCase();
  return jobs.filter(
    (job) =>
      (status === 'all' || job.status === status) &&
      (wanted === '' ||
        searchedTexts(job).some((value) =>
          String(value ?? '')
            .toLowerCase()
            .includes(wanted),
        )),
  );
}

export const recentJobsFooter = (shown, total) => `Showing ${shown} of ${total} recent jobs`;
