// The page's layers as frontend/README.md's folder table states them, read from the table itself so the
// two cannot drift: an import from one folder into another that its "may use" cell does not name is
// refused. A screen reaches a screen of another area only through that screen's index.js.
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

// [area, screen, ...rest] of a path under screens/, or null for a file not inside a screen's folder.
function screenPlace(parts) {
  if (parts[0] !== 'screens' || parts.length < 4) return null;
  return { area: parts[1], rest: parts.slice(3) };
}

// Why an import from one file to another (both relative to frontend/, split into segments) is refused, or
// null when the table allows it.
function refusal(table, from, to) {
  const folder = from[0];
  const target = to[0];
  if (!(folder in table) || from.length < 2 || to.length < 2) return null;
  if (folder !== target) {
    if (table[folder].has(target)) return null;
    const allowed = [...table[folder]].map((name) => `${name}/`).join(', ') || 'nothing';
    return `${folder}/ may use ${allowed} (frontend/README.md), not ${target}/.`;
  }
  const importer = screenPlace(from);
  const imported = screenPlace(to);
  if (!importer || !imported || importer.area === imported.area) return null;
  if (imported.rest.length === 1 && imported.rest[0] === 'index.js') return null;
  return `A screen reaches a screen of another area only through its index.js (frontend/README.md), not ${to.join('/')}.`;
}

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
