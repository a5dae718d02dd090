import { localIsoDate } from '../../../domain/dates.js';

// Report periods as local calendar dates (year-month-day), both ends included.

// The first day of the current month to today, on the computer's calendar: just after midnight on the first
// of a month in a zone east of UTC it is already the new month.
export function defaultPeriod(now = new Date()) {
  const to = localIsoDate(now);
  return { from: `${to.slice(0, 8)}01`, to };
}

// The whole of a month chosen as "YYYY-MM"; null for an empty or malformed choice.
export function monthPeriod(month) {
  const parts = /^(\d{4})-(\d{2})$/.exec(month ?? '');
  if (!parts) return null;
  const [year, monthNumber] = [Number(parts[1]), Number(parts[2])];
  if (monthNumber < 1 || monthNumber > 12) return null;
  // Day 0 of the next month is the last day of this one.
  const lastDay = new Date(Date.UTC(year, monthNumber, 0)).getUTCDate();
  return { from: `${month}-01`, to: `${month}-${String(lastDay).padStart(2, '0')}` };
}

// The purchases dated within a period: their dates are ISO texts as entered, so text order is date order.
export function purchasesWithin(purchases, { from, to }) {
  return purchases.filter((purchase) => purchase.purchaseDate >= from && purchase.purchaseDate <= to);
}
