// A serial-list text holds one serial number per line. Blank lines and the placeholder "N/A" (any letter
// case) stand for "no serial number" and are dropped; the back end reads the text by the same rule.
export function splitSerialNumbers(text) {
  return String(text ?? '')
    .split(/\r?\n/)
    .map((line) => line.trim())
    .filter((line) => line !== '' && line.toUpperCase() !== 'N/A');
}

// The limit of serial numbers a row's quantity allows: whole units only, none for an empty or negative one.
export function serialLimit(quantityText) {
  const quantity = Math.floor(Number(quantityText));
  return String(quantityText ?? '').trim() === '' || !Number.isFinite(quantity) || quantity < 0 ? 0 : quantity;
}

// Why a candidate cannot join the added list, or null when it can.
export function serialRefusal(added, candidate, limit) {
  const lower = candidate.toLowerCase();
  if (
    added.length >= limit ||
    candidate.toUpperCase() === 'N/A' ||
    added.some((serial) => serial.toLowerCase() === lower)
  )
    return uniqueSerialMessage;
  return null;
}

const uniqueSerialMessage = 'Enter a unique serial number within the quantity.';
export const overLimitMessage = 'Remove serial numbers to match the quantity.';
