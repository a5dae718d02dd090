import assert from 'node:assert/strict';
import { test } from 'node:test';
import { serviceSourceChange } from '../../../frontend/screens/jobs/service-source/source-request.js';

test('the service-source form: vendor needed only when outsourced, cost in paise, 0 when empty', () => {
  const cases = [
    [
      { source: 'outsourced', vendor: '  Chip Lab ', cost: '25.5' },
      { outsourced: true, vendor: 'Chip Lab', costMinor: 2550 },
    ],
    [
      { source: 'outsourced', vendor: 'Chip Lab', cost: '19.99' },
      { outsourced: true, vendor: 'Chip Lab', costMinor: 1999 },
    ],
    [{ source: 'outsourced', vendor: '   ', cost: '10' }, { error: 'Vendor is required for outsourced service.' }],
    [
      { source: 'in_house', vendor: '', cost: '' },
      { outsourced: false, vendor: undefined, costMinor: 0 },
    ],
    // In-house keeps what the fields hold.
    [
      { source: 'in_house', vendor: 'Chip Lab', cost: '5' },
      { outsourced: false, vendor: 'Chip Lab', costMinor: 500 },
    ],
  ];
  for (const [fields, change] of cases) assert.deepEqual(serviceSourceChange(fields), change, JSON.stringify(fields));
});
