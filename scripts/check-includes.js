#!/usr/bin/env node
// The back end's layers as src/README.md's table states them, read from the table itself so the two cannot
// drift: an `#include "<folder>/…"` in src/ that the including folder's "may include" cell does not allow is
// refused, as is a repository area reaching another past its public header `<area>/<area>.hpp`, or two
// areas including each other. SQLite's own header and names (`sqlite3_…`, `SQLITE_…`) are refused in a
// folder whose cell does not name SQLite: the layer's header reaches every folder above it, so its include
// alone would let a call through. `node scripts/check-includes.js [tree]` checks the tree (the project's own
// by default) and exits 1 with one line per refusal.
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { backtickedFolders, tableWithColumn } from './readme-table.js';

const backticked = (cell) => backtickedFolders(cell).map((folder) => folder.split('/')[0]);

// { folders: { folder: Set of folders it may include }, sqlite: Set of folders that may use SQLite itself }
// from the table whose header has a "may include" column; "everything above" allows every folder of the rows
// above it, not the libraries those rows name.
function readLayerTable(markdown) {
  const rows = tableWithColumn(markdown, 'may include');
  if (!rows) throw new Error('src/README.md has no layer table with a "may include" column');
  const folders = {};
  const sqlite = new Set();
  for (const row of rows) {
    const [folder] = backticked(row['folder']);
    const cell = row['may include'];
    const above = /everything above/.test(cell) ? Object.keys(folders) : [];
    folders[folder] = new Set([...above, ...backticked(cell)]);
    if (/\bSQLite\b/.test(cell)) sqlite.add(folder);
  }
  return { folders, sqlite };
}

// [{ line, use }] of SQLite's own header and names in one source text, comments left out.
function sqliteUsesOf(text) {
  return text.split('\n').flatMap((line, index) => {
    const code = line.replace(/\/\/.*$/, '');
    const header = /^\s*#\s*include\s+<sqlite3\.h>/.exec(code);
    const names = header ? [header[0].trim()] : (code.match(/\b(?:sqlite3_\w+|SQLITE_\w+)/g) ?? []);
    return names.map((use) => ({ line: index + 1, use }));
  });
}

// [{ line, target }] of the project includes of one source text.
function includesOf(text) {
  return text
    .split('\n')
    .map((line, index) => ({ line: index + 1, match: /^\s*#\s*include\s+"([^"]+)"/.exec(line) }))
    .filter((entry) => entry.match)
    .map((entry) => ({ line: entry.line, target: entry.match[1] }));
}

// Why `file` (relative to src/, split into segments) may not include `target`, or null.
function refusal(table, file, target) {
  const folder = file[0];
  const to = target.split('/');
  if (!(folder in table) || file.length < 2 || to.length < 2 || !(to[0] in table)) return null;
  if (folder === 'repositories' && to[0] === 'repositories') {
    const [area, other] = [file[1], to[1]];
    if (area === other || (to.length === 3 && to[2] === `${other}.hpp`)) return null;
    return `an area reaches another only through its public header repositories/${other}/${other}.hpp`;
  }
  if (folder === to[0] || table[folder].has(to[0])) return null;
  const allowed = [...table[folder]].map((name) => `${name}/`).join(', ') || 'no other folder';
  return `${folder}/ may include ${allowed} (src/README.md), not ${to[0]}/`;
}

function sourcesUnder(folder) {
  return readdirSync(folder, { withFileTypes: true, recursive: true })
    .filter((entry) => entry.isFile() && /\.(cpp|hpp)$/.test(entry.name))
    .map((entry) => path.join(entry.parentPath, entry.name));
}

// Pairs of repository areas that include each other, each as "a <-> b".
function areaCircles(edges) {
  const found = [];
  for (const [area, others] of edges)
    for (const other of others) if (area < other && edges.get(other)?.has(area)) found.push(`${area} <-> ${other}`);
  return found;
}

// Every refusal in the tree, as "src/<file>:<line>: <why>" lines.
export function checkTree(tree) {
  const src = path.join(tree, 'src');
  const { folders: table, sqlite } = readLayerTable(readFileSync(path.join(src, 'README.md'), 'utf8'));
  const sqliteFolders = [...sqlite].map((name) => `${name}/`).join(', ');
  const problems = [];
  const edges = new Map();
  for (const file of sourcesUnder(src).sort()) {
    const parts = path.relative(src, file).split(path.sep);
    const text = readFileSync(file, 'utf8');
    if (parts[0] in table && parts.length > 1 && !sqlite.has(parts[0]))
      for (const { line, use } of sqliteUsesOf(text))
        problems.push(
          `src/${parts.join('/')}:${line}: ${use}: ${parts[0]}/ does not use SQLite itself (src/README.md): ` +
            `only ${sqliteFolders} does`,
        );
    for (const { line, target } of includesOf(text)) {
      const why = refusal(table, parts, target);
      if (why) problems.push(`src/${parts.join('/')}:${line}: #include "${target}": ${why}`);
      const to = target.split('/');
      if (parts[0] === 'repositories' && to[0] === 'repositories' && parts[1] !== to[1] && to.length > 2)
        edges.set(parts[1], (edges.get(parts[1]) ?? new Set()).add(to[1]));
    }
  }
  for (const circle of areaCircles(edges)) problems.push(`src/repositories: ${circle} include each other`);
  return problems;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const tree = process.argv[2] ?? path.join(path.dirname(fileURLToPath(import.meta.url)), '..');
  const problems = checkTree(tree);
  for (const problem of problems) console.error(problem);
  process.exitCode = problems.length ? 1 : 0;
}
