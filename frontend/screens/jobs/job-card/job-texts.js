// The texts of a job that its printouts share.

import { formatStoredDate } from '../../../domain/dates.js';
import { formatMoney } from '../../../domain/money.js';

export const deviceText = (job) => [job.brand, job.model, job.deviceType].filter((part) => part).join(' ');

// "awaiting_parts" prints as "AWAITING PARTS".
export const printedStatus = (job) =>
  String(job.status ?? '')
    .replaceAll('_', ' ')
    .toUpperCase();

export const receivedDate = (job) => formatStoredDate(job.receivedAt);

// A job without an estimate shows "Not set"; an estimate of 0 is an estimate.
export const estimateText = (job) =>
  typeof job.estimatedCostMinor === 'number' ? formatMoney(job.estimatedCostMinor) : 'Not set';
