import assert from 'node:assert/strict';
import { test } from 'node:test';
import { multiline } from '../../../frontend/print/appendices.js';
import { scriptText } from '../../../frontend/print/script-text.js';

const run = (text) => `<span class="script-text">${text}</span>`;

test('each run of letters of the scripts of India is marked, across its spaces and joiners; the rest is plain text', () => {
  const cases = [
    ['Anita Rao, MG Road', 'Anita Rao, MG Road'],
    ['राजेश कुमार', run('राजेश कुमार')],
    ['Ravi राजेश, 12 காந்தி சாலை.', `Ravi ${run('राजेश')}, 12 ${run('காந்தி சாலை')}.`],
    // A joiner inside a word keeps the conjunct it asks for in the run; a blank at the end stays outside.
    ['ক্\u200dষ ', `${run('ক্\u200dষ')} `],
    ['అనిల్\u00a0రెడ్డి', run('అనిల్\u00a0రెడ్డి')],
    ['<b>राजेश</b> & "Co"', `&lt;b&gt;${run('राजेश')}&lt;/b&gt; &amp; &quot;Co&quot;`],
  ];
  for (const [text, markup] of cases) assert.equal(String(scriptText(text)), markup, text);
  assert.equal(String(multiline('राजेश\nகுமார் 9')), `${run('राजेश')}<br>${run('குமார்')} 9`);
});
