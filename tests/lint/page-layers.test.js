// The page's lint as the project runs it (eslint.config.js), on texts planted at paths that exist in no
// tree: imports across the folder table of frontend/README.md and functions too long or too deeply nested.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { ESLint } from 'eslint';
import { readFolderTable } from '../../scripts/eslint-layers.js';

const root = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const eslint = new ESLint({ cwd: root });

async function problems(file, text, ruleId) {
  const [result] = await eslint.lintText(text, { filePath: path.join(root, file) });
  return result.messages.filter((message) => message.ruleId === ruleId);
}

const layerProblems = (file, text) => problems(file, text, 'layers/folder-table');

// Each case [file, text, refused]: the text planted at the file is refused once, by a layer problem whose
// message matches `why`, or passes with none.
async function expectRefusals(cases, why = /./) {
  for (const [file, text, refused] of cases) {
    const found = await layerProblems(file, text);
    assert.equal(found.length, refused ? 1 : 0, `${file}: ${text}`);
    if (refused) assert.match(found[0].message, why, `${file}: ${text}`);
  }
}

test('an import against the folder table is refused, one the table allows passes', async () => {
  const cases = [
    ['frontend/ui/scratch.js', "import '../app/state.js';", true],
    ['frontend/ui/scratch.js', "export { state } from '../app/state.js';", true],
    ['frontend/ui/scratch.js', "export * from '../bridge/api.js';", true],
    ['frontend/ui/scratch.js', "const late = () => import('../app/state.js'); late();", true],
    ['frontend/ui/scratch.js', "import '../domain/money.js';", false],
    ['frontend/ui/scratch.js', "import './markup.js';", false],
    ['frontend/domain/scratch.js', "import '../ui/markup.js';", true],
    ['frontend/bridge/scratch.js', "import '../domain/json.js';", true],
    ['frontend/app/scratch.js', "import '../print/index.js';", true],
    ['frontend/app/scratch.js', "import '../bridge/api.js';", false],
    ['frontend/print/scratch.js', "import '../screens/billing/invoice/index.js';", true],
    ['frontend/print/scratch.js', "import '../app/state.js';", false],
    ['frontend/screens/jobs/scratch/screen.js', "import '../../../print/index.js';", false],
  ];
  await expectRefusals(cases, /\(frontend\/README\.md\), not [a-z]+\/\.$/);
});

test("a screen reaches another area only through the frame's openers; its own area's files freely", async () => {
  const cases = [
    ['frontend/screens/billing/scratch/sale.js', "import '../../jobs/job-detail/open-job-detail.js';", true],
    ['frontend/screens/reports/scratch/tab.js', "import { open } from '../../jobs/service-source/index.js';", true],
    ['frontend/screens/jobs/scratch/screen.js', "import '../../billing/invoice/papers.js';", true],
    ['frontend/screens/jobs/scratch/screen.js', "import '../../stock/slices.js';", true],
    [
      'frontend/screens/jobs/scratch/screen.js',
      "const late = () => import('../../billing/invoice/index.js'); late();",
      true,
    ],
    ['frontend/screens/jobs/request-scratch.js', "import '../billing/add-sale/screen.js';", true],
    ['frontend/screens/jobs/scratch/screen.js', "import '../../../app/openers.js';", false],
    ['frontend/screens/jobs/scratch/screen.js', "import '../job-card/index.js';", false],
    ['frontend/screens/jobs/scratch/screen.js', "import '../request-builders.js';", false],
    ['frontend/screens/jobs/scratch/screen.js', "import './scratch.css';", false],
    ['frontend/screens/scratch.js', "import './billing/add-sale/screen.js';", false],
  ];
  await expectRefusals(cases, /only through the frame's openers \(app\/openers\.js/);
});

test('the page takes the print engine from print/index.js only; print/ itself uses its insides', async () => {
  const cases = [
    ['frontend/scratch.js', "import { installPrintHandOff } from './print/print-hand-off.js';", true],
    ['frontend/screens/billing/scratch/form.js', "import { itemCell } from '../../../print/item-table.js';", true],
    [
      'frontend/screens/settings/scratch/rules.js',
      "export { layoutName } from '../../../print/layout-document.js';",
      true,
    ],
    ['frontend/screens/scratch.js', "import '../print/fit-text.js';", true],
    ['frontend/scratch.js', "import { installPrintHandOff } from './print/index.js';", false],
    ['frontend/screens/billing/scratch/form.js', "import { itemCell } from '../../../print/index.js';", false],
    ['frontend/print/scratch.js', "import { itemCell } from './item-table.js';", false],
  ];
  await expectRefusals(cases, /imported from print\/index\.js \(frontend\/print\/README\.md\)/);
});

test('the refusal names what the folder may use, as the table says', async () => {
  const [problem] = await layerProblems('frontend/ui/scratch.js', "import '../app/state.js';");
  assert.match(problem.message, /ui\/ may use domain\/ \(frontend\/README\.md\), not app\//);
});

test('the rule reads the table: a cell changed in the README is what the rule holds', () => {
  const readme = readFileSync(path.join(root, 'frontend', 'README.md'), 'utf8');
  const table = readFolderTable(readme);
  assert.deepEqual([...table.ui], ['domain']);
  assert.deepEqual([...table.bridge], []);
  assert.ok(!table.print.has('screens') && table.print.has('app'));
  const widened = readme.replace(/(\| `ui\/` .*\| )`domain\/`( *\|)/, '$1`app/`, `domain/`$2');
  assert.deepEqual([...readFolderTable(widened).ui].sort(), ['app', 'domain']);
});

test('a 100-line function is refused, and so are callbacks nested five deep', async () => {
  const body = Array.from({ length: 100 }, (_, index) => `  total += ${index};`).join('\n');
  const long = `export function planted() {\n  let total = 0;\n${body}\n  return total;\n}\n`;
  assert.equal((await problems('frontend/ui/scratch.js', long, 'max-lines-per-function')).length, 1);

  const nested = 'export const planted = (f) => f(() => f(() => f(() => f(() => f(() => 1)))));\n';
  assert.equal((await problems('frontend/ui/scratch.js', nested, 'max-nested-callbacks')).length, 1);
  const four = 'export const planted = (f) => f(() => f(() => f(() => f(() => 1))));\n';
  assert.equal((await problems('frontend/ui/scratch.js', four, 'max-nested-callbacks')).length, 0);
});
