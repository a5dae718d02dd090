// The lint's clang-tidy step (scripts/check-tidy.js) with the project's own .clang-tidy, on a small planted tree
// and a compile database of its own in temporary folders. The lint test itself holds the real tree to it.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { checkTree } from '../../scripts/check-tidy.js';

const root = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const script = path.join(root, 'scripts', 'check-tidy.js');

// A tree holding the given files ({ 'src/core/planted.cpp': text }) beside the real .clang-tidy, and a build
// folder whose compile database compiles every .cpp of them as the project does.
function plantedTree(t, files) {
  const folder = mkdtempSync(path.join(tmpdir(), 'orvo-tidy-test-'));
  t.after(() => rmSync(folder, { recursive: true, force: true }));
  const tree = path.join(folder, 'tree');
  const build = path.join(folder, 'build');
  mkdirSync(build, { recursive: true });
  mkdirSync(tree);
  copyFileSync(path.join(root, '.clang-tidy'), path.join(tree, '.clang-tidy'));
  const units = [];
  for (const [file, text] of Object.entries(files)) {
    const full = path.join(tree, file);
    mkdirSync(path.dirname(full), { recursive: true });
    writeFileSync(full, text);
    if (file.endsWith('.cpp'))
      units.push({ directory: build, file: full, command: `/usr/bin/c++ -std=c++23 -I${tree}/src -c ${full}` });
  }
  writeFileSync(path.join(build, 'compile_commands.json'), JSON.stringify(units));
  return { tree, build };
}

// A macro whose argument takes no parentheses: a finding in the header itself, whoever includes it.
const macroHeader = '#pragma once\n#define PLANTED_TWICE(x) x * 2\n';
const movedText = `#include <string>
#include <utility>
#include "core/planted.hpp"

std::size_t moved_twice(std::string text) {
  std::string taken = std::move(text);
  return taken.size() + text.size() + PLANTED_TWICE(1);
}
`;
const cleanText = '#include <string>\n\nstd::size_t length_of(const std::string& text) { return text.size(); }\n';

// Each finding as its place and its check: `src/core/moved.cpp:7 bugprone-use-after-move`.
const placesAndChecks = (findings) =>
  findings.map((finding) => finding.replace(/^(\S+:\d+):\d+: \w+: [^\n]*\[([\w.-]+)\][^]*$/, '$1 $2'));

test("a planted finding in the program's sources is told, a header's once, and the tests' units are not read", async (t) => {
  const { tree, build } = plantedTree(t, {
    'src/core/planted.hpp': macroHeader,
    'src/core/moved.cpp': movedText,
    'tools/planted.cpp': '#include "core/planted.hpp"\nint four() { return PLANTED_TWICE(2); }\n',
    'tests/backend/planted_test.cpp': movedText,
  });
  assert.deepEqual(placesAndChecks(await checkTree(tree, build)), [
    'src/core/moved.cpp:7 bugprone-use-after-move',
    'src/core/moved.cpp:7 clang-analyzer-cplusplus.Move',
    'src/core/planted.hpp:2 bugprone-macro-parentheses',
  ]);
});

test('the lint step fails on a finding or a unit it cannot read and names it, passes a clean tree, and refuses a database of another tree', (t) => {
  const run = ({ tree, build }) => execFileSync(process.execPath, [script, build, tree], { stdio: 'pipe' });
  const refused = (planted, why) =>
    assert.throws(
      () => run(planted),
      (error) => error.status === 1 && why.test(error.stderr.toString()),
    );

  refused(
    plantedTree(t, { 'src/core/planted.hpp': macroHeader, 'src/core/moved.cpp': movedText }),
    /^src\/core\/moved\.cpp:7:/m,
  );
  refused(plantedTree(t, { 'src/core/broken.cpp': 'int broken() { return missing; }\n' }), /broken\.cpp:1:.* error: /);
  run(plantedTree(t, { 'src/core/clean.cpp': cleanText }));
  const elsewhere = plantedTree(t, { 'src/core/clean.cpp': cleanText });
  refused({ ...elsewhere, tree: path.join(elsewhere.tree, 'src') }, /no source of .* to check/);
});
