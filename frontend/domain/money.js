export const rupees = new Intl.NumberFormat('en-IN', { style: 'currency', currency: 'INR' });

// Minor units (paise) as rupee text: "₹1,00,000.50". An absent amount is "Not set"; null counts as 0.
export function formatMoney(minor) {
  if (minor === undefined) return 'Not set';
  const amount = minor ?? 0;
  // A whole number of paise is handed over as an exact decimal text: dividing by 100 in floating point
  // loses the last paisa of amounts in the thousands of crores.
  if (typeof amount === 'number' && Number.isSafeInteger(amount)) return rupees.format(paiseAsDecimal(amount));
  return rupees.format(Number(amount) / 100);
}

function paiseAsDecimal(paise) {
  const sign = paise < 0 ? '-' : '';
  const digits = String(Math.abs(paise)).padStart(3, '0');
  return `${sign}${digits.slice(0, -2)}.${digits.slice(-2)}`;
}
