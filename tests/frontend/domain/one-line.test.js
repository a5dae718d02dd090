import assert from 'node:assert/strict';
import { test } from 'node:test';
import { oneLine } from '../../../frontend/domain/one-line.js';
import { itemFieldText } from '../../../frontend/domain/sale-rows.js';

test('lines put on one line keep their words apart: a blank between them, or the separator asked for', () => {
  // [text, with a blank (a sale row's item), with a comma and a blank (the profile's address)]
  const cases = [
    ['Shop 4, Main Rd\nKochi 682001', 'Shop 4, Main Rd Kochi 682001', 'Shop 4, Main Rd, Kochi 682001'],
    ['Shop 4  \r\n\tKochi', 'Shop 4 Kochi', 'Shop 4, Kochi'],
    ['Shop 4\r\rKochi', 'Shop 4 Kochi', 'Shop 4, Kochi'],
    // Empty lines and lines of blanks between are one break.
    ['Shop 4\n\n   \nKochi', 'Shop 4 Kochi', 'Shop 4, Kochi'],
    // A line that ends in its own parting mark takes no second one; a full stop ends an abbreviation only.
    ['Shop 4,\nMain Rd;\nKochi -\n682001', 'Shop 4, Main Rd; Kochi - 682001', 'Shop 4, Main Rd; Kochi - 682001'],
    ['PIN:\n682030', 'PIN: 682030', 'PIN: 682030'],
    ['Kakkanad P.O.\nKochi', 'Kakkanad P.O. Kochi', 'Kakkanad P.O., Kochi'],
    // Breaks before the first line and after the last part nothing.
    ['\n Shop 4\nKochi \n\n', ' Shop 4 Kochi ', ' Shop 4, Kochi '],
    ['கடை எண் 14\nதிருச்சிராப்பள்ளி 620017', 'கடை எண் 14 திருச்சிராப்பள்ளி 620017', 'கடை எண் 14, திருச்சிராப்பள்ளி 620017'],
    ['MG Road  Kochi', 'MG Road  Kochi', 'MG Road  Kochi'],
    ['', '', ''],
    [null, '', ''],
  ];
  for (const [text, blank, comma] of cases) {
    assert.equal(oneLine(text), blank, JSON.stringify(text));
    assert.equal(oneLine(text, ', '), comma, JSON.stringify(text));
    assert.equal(itemFieldText(text), blank, `the item field: ${JSON.stringify(text)}`);
  }
});
