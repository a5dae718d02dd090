// The record that the review of a job's outsourced work leaves in the session for the job's sale: Add sale's
// review writes it, the job dialog asks whether it is there before it opens the sale, and the sale reads it
// and drops it once saved. Its session key is named here only.

const reviewKey = (jobId) => `outsource-invoice-${jobId}`;

export function keepReview(storage, jobId, record) {
  storage.setItem(reviewKey(jobId), JSON.stringify(record));
}

// Whether a review was left for the job at all, readable or not.
export const hasReview = (storage, jobId) => storage.getItem(reviewKey(jobId)) !== null;

// Once the job's sale is saved, the review has been billed.
export function dropReview(storage, jobId) {
  storage.removeItem(reviewKey(jobId));
}

// The record left for a job, or null when there is none or it cannot be read.
export function readReview(storage, jobId) {
  try {
    const value = JSON.parse(storage.getItem(reviewKey(jobId)) ?? 'null');
    return value && Number.isSafeInteger(value.charge) ? value : null;
  } catch {
    return null;
  }
}
