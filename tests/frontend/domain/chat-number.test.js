import assert from 'node:assert/strict';
import { test } from 'node:test';
import { chatNumber } from '../../../frontend/domain/chat-number.js';

test('an Indian mobile gets the country code once; any other number keeps its digits', () => {
  const cases = [
    // Ten digits starting with 6 to 9, as shops store them, with or without the trunk 0.
    ['9847012345', '919847012345'],
    ['6000000000', '916000000000'],
    ['09847012345', '919847012345'],
    [' 098470-12345 ', '919847012345'],
    // 91 already there, typed with or without the plus.
    ['+91 98470 12345', '919847012345'],
    ['919847012345', '919847012345'],
    ['91 98470 12345', '919847012345'],
    // A plus names the country, whatever follows.
    ['+44 7700 900123', '447700900123'],
    ['+98 470 123 45', '9847012345'],
    // Not an Indian mobile: a foreign number, a landline, a ten-digit number starting with 5, two zeros.
    ['447700900123', '447700900123'],
    ['0484 2345678', '04842345678'],
    ['5847012345', '5847012345'],
    ['009847012345', '009847012345'],
    ['98470123456', '98470123456'],
    // No digits.
    ['call me', ''],
    ['', ''],
    [null, ''],
  ];
  for (const [phone, number] of cases) assert.equal(chatNumber(phone), number, String(phone));
});
