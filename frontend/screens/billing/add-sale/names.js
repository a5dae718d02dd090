// Names typed on the sale page match names on record in any letter case and with spaces around.
export const lower = (text) =>
  String(text ?? '')
    .trim()
    .toLowerCase();
