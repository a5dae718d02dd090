// The job statuses the screens offer, in their order, each with the name the dashboard's filter gives it: six
// of the ten the back end accepts (src/repositories/jobs/jobs.hpp), any of which a job may hold all the same.
// tests/value_sets.json holds them to the back end's.
export const offeredJobStatuses = [
  ['received', 'Received'],
  ['diagnosing', 'Diagnosing'],
  ['awaiting_parts', 'Awaiting parts'],
  ['ready', 'Ready to collect'],
  ['delivered', 'Delivered'],
  ['cancelled', 'Cancelled'],
];
