// The READMEs' folder tables, read as the layer checks need them, so the tables stay the one statement of
// the layers.
const tableCells = (line) =>
  line
    .trim()
    .replace(/^\||\|$/g, '')
    .split('|')
    .map((cell) => cell.trim());

// The folders a cell names in backticks, as written (`screens/<area>/<screen>/` gives screens/<area>/<screen>).
export const backtickedFolders = (cell) => [...cell.matchAll(/`([^`]+)\/`/g)].map((match) => match[1]);

// The rows, each { header: cell }, of the first table whose header has the column `column`.
export function tableWithColumn(markdown, column) {
  const lines = markdown.split('\n');
  const start = lines.findIndex((line) => line.startsWith('|') && tableCells(line).includes(column));
  if (start < 0) return null;
  const header = tableCells(lines[start]);
  const rows = [];
  for (const line of lines.slice(start + 2)) {
    if (!line.startsWith('|')) break;
    const cells = tableCells(line);
    rows.push(Object.fromEntries(header.map((name, index) => [name, cells[index] ?? ''])));
  }
  return rows;
}
