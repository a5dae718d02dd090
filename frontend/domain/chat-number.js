// The number a WhatsApp chat link is opened for. Shops store a customer's mobile the way it is dialled in
// India, ten digits or with a trunk 0 before them, while the link wants the country code first: read
// without it, 98470 12345 would be a number in country 98. So an Indian mobile (ten digits starting with 6
// to 9, with or without one leading 0) gets 91; a number written with a plus already names its country;
// anything else (91 already there, a landline, a foreign number) goes as its digits. No digits: empty.
const indianMobile = /^0?([6-9]\d{9})$/;

export function chatNumber(phone) {
  const text = String(phone ?? '').trim();
  const digits = text.replace(/[^0-9]/g, '');
  if (text.startsWith('+')) return digits;
  const mobile = indianMobile.exec(digits);
  return mobile ? `91${mobile[1]}` : digits;
}
