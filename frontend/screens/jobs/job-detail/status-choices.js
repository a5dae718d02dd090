import { offeredJobStatuses } from '../../../domain/job-statuses.js';

// The statuses the dialog offers, in their order, each labelled by its value with the first underscore as a
// blank. A job in one of the other statuses (repairing, quality check, …) gets its own status as a further
// choice, so pressing Update status without a change keeps it instead of moving the job back to received.
const offered = offeredJobStatuses.map(([value]) => value);

export function statusChoices(current) {
  const values = offered.includes(current) || !current ? offered : [...offered, current];
  return values.map((value) => ({ value, label: value.replace('_', ' '), selected: value === current }));
}
