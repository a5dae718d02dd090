// What a GSTIN or HSN code can hold, as the page's inputs guide the typing. The back end checks the values
// again.

export const gstinLength = 15;
export const gstinPattern = `[0-9A-Z]{${gstinLength}}`;
export const gstinHint = `GSTIN must contain exactly ${gstinLength} capital letters and numbers`;
export const hsnPattern = '[0-9]+';
export const hsnHint = 'HSN code must contain numbers only';

export const cleanGstin = (text) =>
  text
    .toUpperCase()
    .replace(/[^0-9A-Z]/g, '')
    .slice(0, gstinLength);
export const cleanHsn = (text) => text.replace(/[^0-9]/g, '');
