// The papers a job card prints on, and which rendering and page rule each takes.

import { defaultJobCardLayoutJson, parseLayout } from '../../../print/index.js';

export const paperChoices = [
  { value: 'a5-landscape', label: 'A5 Landscape', pageSize: 'A5 landscape', margin: '10mm' },
  { value: 'a5-portrait', label: 'A5 Portrait', pageSize: 'A5 portrait', margin: '0' },
  { value: 'thermal-80', label: '80 mm Thermal', pageSize: '80mm 200mm', margin: '3mm', roll: 80 },
  { value: 'thermal-58', label: '58 mm Thermal', pageSize: '58mm 200mm', margin: '3mm', roll: 58 },
];

const paperChoice = (value) => paperChoices.find((choice) => choice.value === value) ?? paperChoices[0];

// { kind: 'layout', text } for a layout document, { kind: 'a5-form' } or { kind: 'flowing' }, with the page
// rule to print it on, and `pageRuleOf(size)`: that rule on a page of another size (a roll cut to its sheet's
// length). A stored document serves every choice, only the page size changes; the built-in one
// only A5 landscape. A stored document that is not valid still keeps the built-in one away. The page rule
// stands at the top level, print-only by its nature: WebKit ignores an @page inside @media print and prints
// on its default margins, which pushes a full A5 sheet onto a second page.
export function jobCardRendering(value, settings) {
  const choice = paperChoice(value);
  const stored = settings.custom_print_job_a5 || '';
  const text = stored === '' && choice.value === 'a5-landscape' ? defaultJobCardLayoutJson : stored;
  const kind = parseLayout(text) ? 'layout' : choice.value === 'a5-portrait' ? 'a5-form' : 'flowing';
  const margin = kind === 'flowing' ? choice.margin : '0';
  const pageRuleOf = (size) => `@page { size: ${size}; margin: ${margin}; }`;
  return { kind, text, choice, margin, pageRule: pageRuleOf(choice.pageSize), pageRuleOf };
}
