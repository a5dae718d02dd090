import assert from 'node:assert/strict';
import { test } from 'node:test';
import { gstModeEnabled } from '../../../frontend/domain/gst-mode.js';
import { cleanGstin, cleanHsn } from '../../../frontend/domain/gstin-and-hsn.js';

test('a GSTIN field keeps capital letters and digits, at most 15', () => {
  const cases = [
    ['32abcde1234f1z5', '32ABCDE1234F1Z5'],
    ['32-ab cde/1234.f1z5', '32ABCDE1234F1Z5'],
    ['32ABCDE1234F1Z5XYZ', '32ABCDE1234F1Z5'],
    ['éß١٢', 'SS'],
    ['', ''],
  ];
  for (const [typed, kept] of cases) assert.equal(cleanGstin(typed), kept, typed);
});

test('an HSN field keeps ASCII digits only', () => {
  const cases = [
    ['85 17', '8517'],
    ['9987', '9987'],
    ['85.17-a', '8517'],
    ['١٢٣', ''],
  ];
  for (const [typed, kept] of cases) assert.equal(cleanHsn(typed), kept, typed);
});

test('GST mode: gst_enabled decides when it holds anything, else a business GSTIN that is not blank', () => {
  const cases = [
    [{ gst_enabled: 'true' }, true],
    [{ gst_enabled: 'TRUE' }, true],
    [{ gst_enabled: 'Yes' }, true],
    [{ gst_enabled: '1' }, true],
    [{ gst_enabled: ' true' }, false],
    [{ gst_enabled: 'false', business_gstin: '32ABCDE1234F1Z5' }, false],
    [{ gst_enabled: 'no' }, false],
    [{ gst_enabled: '', business_gstin: '32ABCDE1234F1Z5' }, true],
    [{ business_gstin: '32ABCDE1234F1Z5' }, true],
    [{ business_gstin: ' \t ' }, false],
    [{}, false],
  ];
  for (const [settings, on] of cases) assert.equal(gstModeEnabled(settings), on, JSON.stringify(settings));
});
