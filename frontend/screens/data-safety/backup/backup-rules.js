// The backup page's decisions that need no page: the folder list held as lines of text, and the answer to
// the clear-data prompt.

// The folders as the list shows them: one per line, empty lines dropped, the rest as typed.
export const folderLines = (text) => text.split(/\r?\n/).filter((line) => line !== '');

// The folders as they are stored: trimmed, blanks dropped, one per line.
export const savedFolders = (text) =>
  text
    .split(/\r?\n/)
    .map((line) => line.trim())
    .filter((line) => line !== '');

// The list text with `folder` added at the end, unless exactly that text is there already.
export function withFolder(text, folder) {
  const lines = folderLines(text);
  if (!lines.includes(folder)) lines.push(folder);
  return lines.join('\n');
}

export function withoutFolder(text, index) {
  const lines = folderLines(text);
  lines.splice(index, 1);
  return lines.join('\n');
}

export const clearWord = 'CLEAR';

// What the typed answer to the clear-data prompt leads to: "confirm" (ask once more), "refused" (say so)
// or "nothing" (a cancelled or empty prompt).
export function clearAnswer(answer) {
  if (answer === clearWord) return 'confirm';
  return answer ? 'refused' : 'nothing';
}
