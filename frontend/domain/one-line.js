// A text of several lines as a one-line field shows it. A field drops a line break and joins the words either
// side ("Main Rd" and "Kochi" become "Main RdKochi"), so each break, with the blanks and empty lines around
// it, becomes `between` instead. Where the line before already ends in a mark that parts it from the next (a
// comma, a colon, a dash) `between` would double it, and before the first line or after the last it parts
// nothing: there a blank alone stands, which a trimmed save drops.

const lineBreak = /[^\S\r\n]*[\r\n]+\s*/g;
const partingMarks = new Set([',', ';', ':', '-', '–', '—']);

export function oneLine(text, between = ' ') {
  return String(text ?? '').replace(lineBreak, (found, at, whole) => {
    const atAnEnd = at === 0 || at + found.length === whole.length;
    return atAnEnd || partingMarks.has(whole[at - 1]) ? ' ' : between;
  });
}
