// The Add sale page's totals. They are those of the rows the save sends (saleInvoiceRequest), so the grand
// total shown is the stored one.

import { lineSums, minorFromField } from '../../../domain/money.js';

// lines: [{ item, amounts }] in row order, `amounts` as saleLineAmounts or fixedTotalAmounts give them; a row
// without an item is not billed. roundOff: the Round Off field's text.
export function saleTotals(lines, roundOff) {
  const billed = lines.filter((line) => line.item.trim() !== '').map((line) => line.amounts);
  const { taxableMinor, gstMinor, totalMinor } = lineSums(billed);
  return {
    taxableMinor,
    gstMinor,
    grandMinor: totalMinor + minorFromField(roundOff),
    savedMinor: billed.reduce((sum, amounts) => sum + amounts.savedMinor, 0),
  };
}
