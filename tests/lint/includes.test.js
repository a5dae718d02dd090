// The back end's include check (scripts/check-includes.js) on a small planted tree in a temporary folder,
// with the project's own src/README.md as its table.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { checkTree } from '../../scripts/check-includes.js';

const root = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..');

// A tree whose src/ holds the given files ({ 'core/money.hpp': text }) beside the real README.
function plantedTree(t, files) {
  const tree = mkdtempSync(path.join(tmpdir(), 'orvo-includes-'));
  t.after(() => rmSync(tree, { recursive: true, force: true }));
  mkdirSync(path.join(tree, 'src'));
  copyFileSync(path.join(root, 'src', 'README.md'), path.join(tree, 'src', 'README.md'));
  for (const [file, text] of Object.entries(files)) {
    mkdirSync(path.dirname(path.join(tree, 'src', file)), { recursive: true });
    writeFileSync(path.join(tree, 'src', file), text);
  }
  return tree;
}

const include = (...targets) => targets.map((target) => `#include "${target}"\n`).join('');

test('an include the table allows passes', (t) => {
  const tree = plantedTree(t, {
    'core/money.hpp': include('core/app_error.hpp') + '#include <string>\n',
    'database/sqlite.hpp': include('core/app_error.hpp'),
    'repositories/jobs/jobs.hpp': include('database/sqlite.hpp', 'repositories/customers/customers.hpp'),
    'repositories/jobs/intake.cpp': include('repositories/jobs/jobs.hpp', 'repositories/jobs/detail.hpp'),
    'commands/jobs_commands.cpp': include('repositories/jobs/jobs.hpp', 'data_safety/save.hpp'),
    'shell/window.cpp': include('commands/dispatcher.hpp', 'platform/folders.hpp'),
  });
  assert.deepEqual(checkTree(tree), []);
});

test('an include across a layer, past a public header, or in a circle of areas is refused', (t) => {
  const cases = [
    ['core/planted.hpp', 'repositories/jobs/jobs.hpp', /core\/ may include no other folder .*not repositories\//],
    ['database/planted.cpp', 'commands/table.hpp', /database\/ may include core\/ .*not commands\//],
    ['platform/planted.cpp', 'database/sqlite.hpp', /platform\/ may include core\/ .*not database\//],
    ['data_safety/planted.cpp', 'shell/run.hpp', /not shell\//],
    ['shell/planted.cpp', 'repositories/jobs/jobs.hpp', /shell\/ may include .*not repositories\//],
    ['repositories/stock/planted.cpp', 'repositories/jobs/detail.hpp', /public header repositories\/jobs\/jobs\.hpp/],
    ['repositories/stock/planted.cpp', 'commands/table.hpp', /not commands\//],
  ];
  for (const [file, target, why] of cases) {
    const problems = checkTree(plantedTree(t, { [file]: `// planted\n${include(target)}` }));
    assert.equal(problems.length, 1, `${file} -> ${target}: ${problems}`);
    assert.ok(problems[0].startsWith(`src/${file}:2: #include "${target}": `), problems[0]);
    assert.match(problems[0], why);
  }

  const circle = plantedTree(t, {
    'repositories/jobs/intake.cpp': include('repositories/customers/customers.hpp'),
    'repositories/customers/history.cpp': include('repositories/jobs/jobs.hpp'),
  });
  assert.deepEqual(checkTree(circle), ['src/repositories: customers <-> jobs include each other']);
});

test("SQLite's own header and names are refused outside the folders whose row names SQLite", (t) => {
  const allowed = plantedTree(t, {
    'database/backup.cpp': '#include <sqlite3.h>\nint rc = sqlite3_backup_step(backup, 256) == SQLITE_DONE;\n',
    'data_safety/copies.cpp': '// made with sqlite3_backup_step until SQLITE_DONE\n' + include('database/backup.hpp'),
  });
  assert.deepEqual(checkTree(allowed), []);

  const cases = [
    ['data_safety/planted.cpp', '#include <sqlite3.h>', '#include <sqlite3.h>'],
    ['repositories/jobs/planted.cpp', 'sqlite3_exec(db, sql, nullptr, nullptr, nullptr);', 'sqlite3_exec'],
    ['commands/planted.cpp', 'int flags = SQLITE_OPEN_READONLY;', 'SQLITE_OPEN_READONLY'],
  ];
  for (const [file, line, use] of cases) {
    const problems = checkTree(plantedTree(t, { [file]: `// planted\n${line}\n` }));
    assert.deepEqual(
      problems,
      [`src/${file}:2: ${use}: ${file.split('/')[0]}/ does not use SQLite itself (src/README.md): only database/ does`],
      file,
    );
  }
});

test('the lint step fails on a refused include and names it', (t) => {
  const tree = plantedTree(t, { 'core/planted.hpp': include('database/sqlite.hpp') });
  const script = path.join(root, 'scripts', 'check-includes.js');
  assert.throws(
    () => execFileSync(process.execPath, [script, tree], { stdio: 'pipe' }),
    (error) => error.status === 1 && /src\/core\/planted\.hpp:1: /.test(error.stderr.toString()),
  );
  execFileSync(process.execPath, [script, root], { stdio: 'pipe' });
});
