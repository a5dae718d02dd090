// The page's layers as frontend/README.md's folder table states them, read from the table itself so the
// two cannot drift: an import from one folder into another that its "may use" cell does not name is
// refused. Two rules of the guides beside the table: a screen reaches another area's screens only through
// the frame's openers (app/openers.js), never by importing them, and the rest of the page takes the print
// engine from print/index.js, never from the modules inside it (frontend/print/README.md).
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { backtickedFolders as backticked, tableWithColumn } from './readme-table.js';

// The first path segment of a folder cell: `screens/<area>/<screen>/` is the folder `screens`.
const folderOf = (cell) => backticked(cell)[0]?.split('/')[0] ?? cell.replace(/`/g, '').split('/')[0];

// "nothing" and an empty cell allow no other folder, "everything" every one, "all but `x/`" every one but
// x; otherwise the backticked folders named.
function allowedBy(cell, folders) {
  if (/^everything\b/.test(cell)) return new Set(folders);
  if (/^all but\b/.test(cell)) {
    const refused = new Set(backticked(cell));
    return new Set(folders.filter((folder) => !refused.has(folder)));
  }
  return new Set(backticked(cell));
}

// { folder: Set of the folders it may use }, from the table whose header has a "may use" column.
export function readFolderTable(markdown) {
  const table = tableWithColumn(markdown, 'may use');
  if (!table) throw new Error('frontend/README.md has no folder table with a "may use" column');
  const rows = table.map((row) => ({ folder: folderOf(row['folder']), mayUse: row['may use'] }));
  const folders = rows.map((row) => row.folder);
  return Object.fromEntries(rows.map((row) => [row.folder, allowedBy(row.mayUse, folders)]));
}

// The area of a file under screens/<area>/, or null for one outside every area (screens/index.js wires them).
const areaOf = (parts) => (parts[0] === 'screens' && parts.length >= 3 ? parts[1] : null);

function folderRefusal(table, from, to) {
  const [folder, target] = [from[0], to[0]];
  if (!(folder in table) || from.length < 2 || to.length < 2 || folder === target || table[folder].has(target))
    return null;
  const allowed = [...table[folder]].map((name) => `${name}/`).join(', ') || 'nothing';
  return `${folder}/ may use ${allowed} (frontend/README.md), not ${target}/.`;
}

function areaRefusal(from, to) {
  const [importer, imported] = [areaOf(from), areaOf(to)];
  if (!importer || !imported || importer === imported) return null;
  return `A screen reaches another area only through the frame's openers (app/openers.js, frontend/README.md), not ${to.join('/')}.`;
}

function printRefusal(from, to) {
  if (from[0] === 'print' || to[0] !== 'print' || to.length < 2 || to.join('/') === 'print/index.js') return null;
  return `The print engine is imported from print/index.js (frontend/print/README.md), not ${to.join('/')}.`;
}

// Why an import from one file to another (both relative to frontend/, split into segments) is refused, or
// null when the guides allow it.
const refusal = (table, from, to) => folderRefusal(table, from, to) ?? areaRefusal(from, to) ?? printRefusal(from, to);

export function layersPlugin(frontendRoot) {
  const folderTable = readFolderTable(readFileSync(path.join(frontendRoot, 'README.md'), 'utf8'));
  const segments = (file) => path.relative(frontendRoot, file).split(path.sep);
  const rule = {
    meta: {
      type: 'problem',
      docs: { description: 'refuses an import against the folder table of frontend/README.md' },
      schema: [],
    },
    create(context) {
      const from = segments(context.filename);
      if (from[0] === '..') return {};
      const check = (source) => {
        if (typeof source?.value !== 'string' || !source.value.startsWith('.')) return;
        const to = segments(path.resolve(path.dirname(context.filename), source.value));
        const message = to[0] === '..' ? null : refusal(folderTable, from, to);
        if (message) context.report({ node: source, message });
      };
      return {
        ImportDeclaration: (node) => check(node.source),
        ExportNamedDeclaration: (node) => check(node.source),
        ExportAllDeclaration: (node) => check(node.source),
        ImportExpression: (node) => check(node.source),
      };
    },
  };
  return { rules: { 'folder-table': rule } };
}
