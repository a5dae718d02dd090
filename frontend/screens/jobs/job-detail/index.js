// The job dialog, as the other areas' screens open it (Add sale's "Back to job").
export { openJobDetail } from './open-job-detail.js';
