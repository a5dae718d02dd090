#!/usr/bin/env node
// clang-tidy with the checks of .clang-tidy over the program's own C++ (src/ and the build's tool in tools/),
// one translation unit per processor, from the compile database CMake writes into the build folder. The tests
// and benchmarks are left to the compilers' warnings and cppcheck: a unit of theirs costs clang-tidy as much
// as one of the program, and there are as many again. A finding in a header is told once, however many units
// include it. `node scripts/check-tidy.js [build] [tree]` checks the tree (the project's own by default) as
// built in `build` (its build/ by default) and exits 1 with every finding.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { availableParallelism, tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

// Debian 12's clang-tidy that reads this C++23 with g++ 12's library: older ones take no -std=c++23, and
// their clang leaves libstdc++'s <expected> out (it asks for concepts of C++20's final form).
export const clangTidy = 'clang-tidy-19';

const programFolders = new Set(['src', 'tools']);

// One entry per source file of the program's folders; a file compiled for several targets is read once,
// and what the build generates (the embedded page) is not read at all.
export function programUnits(database, tree) {
  const units = new Map();
  for (const entry of database) {
    const file = path.resolve(entry.directory, entry.file);
    const [folder] = path.relative(tree, file).split(path.sep);
    if (programFolders.has(folder) && !units.has(file)) units.set(file, { ...entry, file });
  }
  return [...units.values()];
}

// The findings of clang-tidy's output, each its first line with the notes and source lines under it.
export function findingsOf(output) {
  const findings = [];
  for (const line of output.split('\n')) {
    if (/^\S.*:\d+:\d+: (warning|error): /.test(line)) findings.push(line);
    else if (findings.length && line !== '') findings[findings.length - 1] += `\n${line}`;
  }
  return findings;
}

function tidy(database, file) {
  return new Promise((resolve) => {
    const child = spawn(clangTidy, ['--quiet', `-p=${database}`, file], { stdio: ['ignore', 'pipe', 'pipe'] });
    let output = '';
    let errors = '';
    child.stdout.on('data', (chunk) => (output += chunk));
    child.stderr.on('data', (chunk) => (errors += chunk));
    child.on('error', (error) => resolve({ file, findings: [`${file}: ${clangTidy}: ${error.message}`] }));
    child.on('close', (status) => {
      const findings = findingsOf(output);
      // A unit that could not be read at all says so only on the error stream.
      if (status !== 0 && findings.length === 0) findings.push(`${file}: ${clangTidy} failed:\n${errors}`);
      resolve({ file, findings });
    });
  });
}

// Every finding in the tree as built in `build`, each once, with paths from the tree.
export async function checkTree(tree, build, jobs = availableParallelism()) {
  const database = path.join(build, 'compile_commands.json');
  const units = programUnits(JSON.parse(readFileSync(database, 'utf8')), tree);
  // A build configured from another tree would leave nothing to check, and the check would pass unseen.
  if (units.length === 0) return [`${database}: no source of ${tree} to check`];
  const folder = mkdtempSync(path.join(tmpdir(), 'orvo-tidy-'));
  try {
    writeFileSync(path.join(folder, 'compile_commands.json'), JSON.stringify(units));
    const queue = [...units];
    const results = [];
    const worker = async () => {
      for (let unit = queue.shift(); unit; unit = queue.shift()) results.push(await tidy(folder, unit.file));
    };
    await Promise.all(Array.from({ length: Math.min(jobs, units.length) }, worker));
    // A header's finding is told by every unit that includes it, with notes that may differ: its first line
    // tells it apart.
    const byFirstLine = new Map();
    for (const finding of results.flatMap((result) => result.findings))
      if (!byFirstLine.has(finding.split('\n')[0])) byFirstLine.set(finding.split('\n')[0], finding);
    return [...byFirstLine.values()].map((finding) => finding.replaceAll(`${tree}${path.sep}`, '')).sort();
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const tree = path.resolve(process.argv[3] ?? path.join(path.dirname(fileURLToPath(import.meta.url)), '..'));
  const build = path.resolve(process.argv[2] ?? path.join(tree, 'build'));
  const findings = await checkTree(tree, build);
  for (const finding of findings) console.error(finding);
  if (findings.length)
    console.error(`${findings.length} clang-tidy findings: mend each, or keep it with a NOLINT and why`);
  process.exitCode = findings.length ? 1 : 0;
}
