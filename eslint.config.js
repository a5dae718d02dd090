// The page's, the shell's and the tests' JavaScript: ESLint's recommended rules, no code made from text, markup
// written into the page only by the markup helper (frontend/ui/markup.js), which escapes every value, the
// page's layers as frontend/README.md's folder table states them, and functions short enough to read.
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import js from '@eslint/js';
import globals from 'globals';
import { layersPlugin } from './scripts/eslint-layers.js';

const frontendRoot = path.join(path.dirname(fileURLToPath(import.meta.url)), 'frontend');

const markupWriters = [
  {
    selector: 'AssignmentExpression[left.property.name=/^(innerHTML|outerHTML)$/]',
    message: 'Write markup with setMarkup and html`…` from frontend/ui/markup.js.',
  },
  {
    selector: 'CallExpression[callee.property.name=/^(insertAdjacentHTML|write|writeln|createContextualFragment)$/]',
    message: 'Write markup with insertMarkup and html`…` from frontend/ui/markup.js.',
  },
];

const functionSize = {
  'max-lines-per-function': ['error', { max: 80, skipBlankLines: true, skipComments: true }],
  'max-nested-callbacks': ['error', 4],
};

export default [
  { ignores: ['build/', 'node_modules/', 'test-artifacts/'] },
  js.configs.recommended,
  {
    files: ['**/*.js'],
    languageOptions: { ecmaVersion: 2024, sourceType: 'module' },
    rules: {
      'no-eval': 'error',
      'no-implied-eval': 'error',
      'no-new-func': 'error',
      'no-unused-vars': ['error', { args: 'after-used', caughtErrors: 'none' }],
    },
  },
  {
    files: ['frontend/**/*.js'],
    languageOptions: { globals: globals.browser },
    plugins: { layers: layersPlugin(frontendRoot) },
    rules: {
      'no-restricted-syntax': ['error', ...markupWriters],
      'layers/folder-table': 'error',
      ...functionSize,
    },
  },
  { files: ['frontend/ui/markup.js'], rules: { 'no-restricted-syntax': 'off' } },
  // The shell's scripts that it puts into the page before the page runs: plain scripts, not modules, each one
  // function that holds its parts out of the page's names, so the page's bound on a function's length would
  // measure the file.
  { files: ['src/shell/*.js'], languageOptions: { sourceType: 'script', globals: globals.browser } },
  // The tests run in node and hand functions to the browser page, and build page fixtures as they like.
  {
    files: ['tests/**/*.js', 'scripts/*.js', 'eslint.config.js'],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
];
