// A name as typed is matched to a name on record (an item, a customer) in any letter case and with spaces
// around it: both sides compared by this key.
export const nameKey = (text) =>
  String(text ?? '')
    .trim()
    .toLowerCase();
