// What the notice after "Save warranty" says, read from the job as stored after the save: a delivered job's
// warranty runs from its delivery, so it is active (or already over) at once; any other job's waits for
// the delivery.

import { formatIsoDate } from '../../../domain/dates.js';

const saved = 'Warranty period saved.';

// `job`: the job read back after the save, or null when it could not be read; `today`: the UTC date as an
// ISO date, the day the shop's warranty figures count from.
export function warrantySavedNotice(job, today) {
  if (!job) return saved;
  if (!(job.warrantyDays > 0)) return `${saved} This job has no warranty.`;
  const expiry = job.warrantyExpiresAt;
  if (!expiry) return `${saved} It becomes active when the job is delivered.`;
  const until = formatIsoDate(expiry);
  return expiry >= today ? `${saved} It is active until ${until}.` : `${saved} It ended on ${until}.`;
}
