// What the job dialog asks of Add sale: whether the outsourced work of a job was reviewed for its sale in
// this session. The record is Add sale's own; the dialog only reads it.
export { hasReview } from './service-line.js';
