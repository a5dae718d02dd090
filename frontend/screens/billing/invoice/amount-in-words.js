// The rupee amount of a document in Indian words, as printed under the item table: whole rupees only
// (paise rounded, a half up), grouped in crore, lakh and thousand.

const ones = [
  '',
  'One',
  'Two',
  'Three',
  'Four',
  'Five',
  'Six',
  'Seven',
  'Eight',
  'Nine',
  'Ten',
  'Eleven',
  'Twelve',
  'Thirteen',
  'Fourteen',
  'Fifteen',
  'Sixteen',
  'Seventeen',
  'Eighteen',
  'Nineteen',
];
const tens = ['', '', 'Twenty', 'Thirty', 'Forty', 'Fifty', 'Sixty', 'Seventy', 'Eighty', 'Ninety'];

function twoDigits(count) {
  if (count < 20) return ones[count];
  const unit = count % 10;
  return unit === 0 ? tens[Math.floor(count / 10)] : `${tens[Math.floor(count / 10)]} ${ones[unit]}`;
}

// Up to 1999: "Nineteen Hundred Ninety Nine" is how a count of hundreds above nine reads.
function threeDigits(count) {
  if (count < 100) return twoDigits(count);
  return `${twoDigits(Math.floor(count / 100))} Hundred ${twoDigits(count % 100)}`.trim();
}

const groups = [
  [10_000_000, 'Crore'],
  [100_000, 'Lakh'],
  [1_000, 'Thousand'],
];

// A count of crore from 2000 on has no three-digit form; it is itself counted in crore, lakh and thousand,
// so 2,500 crore reads "Two Thousand Five Hundred Crore".
const largestThreeDigitCount = 1999;

function indianWords(rupees) {
  const parts = [];
  let rest = rupees;
  for (const [value, name] of groups) {
    if (rest < value) continue;
    const count = Math.floor(rest / value);
    const words = count > largestThreeDigitCount ? indianWords(count) : threeDigits(count);
    parts.push(`${words} ${name}`);
    rest %= value;
  }
  if (rest !== 0) parts.push(threeDigits(rest));
  return parts.join(' ');
}

// Whole rupees of a non-negative count of paise, a half rounded up, in integer steps so that amounts near
// the largest safe integer stay exact.
function roundedRupees(paise) {
  const remainder = paise % 100;
  return (paise - remainder) / 100 + (remainder >= 50 ? 1 : 0);
}

// amountMinor: paise. A negative amount (a total made of a negative round-off) reads "Minus " and the words
// of its size.
export function amountInWords(amountMinor) {
  const paise = Math.round(Number(amountMinor) || 0);
  const rupees = roundedRupees(Math.abs(paise));
  if (rupees === 0) return 'Zero Rupees Only';
  return `${paise < 0 ? 'Minus ' : ''}${indianWords(rupees)} Rupees Only`;
}
