import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  clearAnswer,
  folderLines,
  savedFolders,
  withFolder,
  withoutFolder,
} from '../../../frontend/screens/data-safety/backup/backup-rules.js';

test('the folder list: shown as typed without empty lines, stored trimmed without blank ones', () => {
  const text = '/media/usb\r\n\n  /home/ravi/Backups  \n   \n/mnt/nas';
  assert.deepEqual(folderLines(text), ['/media/usb', '  /home/ravi/Backups  ', '   ', '/mnt/nas']);
  assert.deepEqual(savedFolders(text), ['/media/usb', '/home/ravi/Backups', '/mnt/nas']);
  assert.deepEqual(folderLines(''), []);
  assert.deepEqual(savedFolders(' \n '), []);
});

test('adding a folder ignores the exact same text; removing takes the line at the index', () => {
  const cases = [
    ['', '/media/usb', '/media/usb'],
    ['/media/usb', '/media/usb', '/media/usb'],
    ['/media/usb\n\n', '/mnt/nas', '/media/usb\n/mnt/nas'],
    // Only the exact text counts as already there.
    ['/media/usb', '/media/usb/', '/media/usb\n/media/usb/'],
    ['/media/USB', '/media/usb', '/media/USB\n/media/usb'],
  ];
  for (const [text, folder, after] of cases) assert.equal(withFolder(text, folder), after, `${text} + ${folder}`);
  assert.equal(withoutFolder('/a\n\n/b\r\n/c', 1), '/a\n/c');
  assert.equal(withoutFolder('/a', 0), '');
});

test('only CLEAR exactly asks once more; another answer is refused, a cancelled or empty one does nothing', () => {
  const cases = [
    ['CLEAR', 'confirm'],
    ['clear', 'refused'],
    [' CLEAR', 'refused'],
    ['CLEAR ', 'refused'],
    ['', 'nothing'],
    [null, 'nothing'],
  ];
  for (const [answer, next] of cases) assert.equal(clearAnswer(answer), next, String(answer));
});
