import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  passwordDecision,
  qrFileType,
  templateStatus,
  withImageType,
} from '../../../frontend/screens/settings/settings-page/settings-rules.js';

test('a save that requires the login password needs matching texts, and a new one when it was off', () => {
  const cases = [
    [{ wanted: false, wasWanted: false, password: '', confirmation: '' }, { setPassword: false }],
    [{ wanted: false, wasWanted: true, password: 'abc', confirmation: 'xyz' }, { setPassword: false }],
    [
      { wanted: true, wasWanted: false, password: '', confirmation: '' },
      { error: 'Enter a password containing at least 6 characters.' },
    ],
    [{ wanted: true, wasWanted: false, password: 'secret1', confirmation: 'secret1' }, { setPassword: true }],
    [
      { wanted: true, wasWanted: false, password: 'secret1', confirmation: 'secret2' },
      { error: 'Password and confirmation do not match.' },
    ],
    [
      { wanted: true, wasWanted: false, password: '', confirmation: 'x' },
      { error: 'Password and confirmation do not match.' },
    ],
    // Kept on with empty fields: the stored password stays.
    [{ wanted: true, wasWanted: true, password: '', confirmation: '' }, { setPassword: false }],
    [{ wanted: true, wasWanted: true, password: 'newpass', confirmation: 'newpass' }, { setPassword: true }],
    // Texts are compared as typed.
    [
      { wanted: true, wasWanted: true, password: 'secret ', confirmation: 'secret' },
      { error: 'Password and confirmation do not match.' },
    ],
  ];
  for (const [input, decision] of cases) assert.deepEqual(passwordDecision(input), decision, JSON.stringify(input));
});

test('a payment QR file is an image of at most 1 MiB, typed by its extension when it comes without a type', () => {
  const tooLarge = { error: 'Please choose a QR image smaller than 1 MB.' };
  const wrongType = { error: 'Please choose a PNG, JPG, or WebP QR image.' };
  const cases = [
    [{ name: 'qr.png', type: 'image/png', size: 1048576 }, { type: 'image/png' }],
    [{ name: 'qr.png', type: 'image/png', size: 1048577 }, tooLarge],
    [{ name: 'qr.gif', type: 'image/gif', size: 2000000 }, tooLarge],
    [{ name: 'qr.jpg', type: 'image/jpeg', size: 10 }, { type: 'image/jpeg' }],
    [{ name: 'qr.webp', type: 'image/webp', size: 10 }, { type: 'image/webp' }],
    [{ name: 'qr.webp', type: '', size: 10 }, { type: 'image/webp' }],
    [{ name: 'QR.WEBP', type: '', size: 10 }, { type: 'image/webp' }],
    [{ name: 'qr.jpeg', type: '', size: 10 }, { type: 'image/jpeg' }],
    [{ name: 'qr.svg', type: 'image/svg+xml', size: 10 }, wrongType],
    [{ name: 'qr.webp', type: 'text/plain', size: 10 }, wrongType],
    [{ name: 'qr', type: '', size: 10 }, wrongType],
    [{ name: 'constructor', type: '', size: 10 }, wrongType],
    [{ name: 'qr.pdf', type: '', size: 10 }, wrongType],
  ];
  for (const [file, outcome] of cases) assert.deepEqual(qrFileType(file), outcome, JSON.stringify(file));
  assert.equal(
    withImageType('data:application/octet-stream;base64,UklGRg==', 'image/webp'),
    'data:image/webp;base64,UklGRg==',
  );
  assert.equal(withImageType('data:;base64,UklGRg==', 'image/webp'), 'data:image/webp;base64,UklGRg==');
});

test('the template status names the active document and its sheet, or the built-in form', () => {
  const layout = (extra) => JSON.stringify({ width: 210, height: 148, elements: [], ...extra });
  const cases = [
    [layout({ name: 'Shop card' }), 'Active custom template: Shop card (210 × 148 mm)'],
    [layout({ name: '  ', width: 209.5 }), 'Active custom template: Unnamed layout (209.5 × 148 mm)'],
    [layout({ name: 42 }), 'Active custom template: Unnamed layout (210 × 148 mm)'],
    [layout({ elements: null }), 'Using the standard built-in print form.'],
    ['', 'Using the standard built-in print form.'],
    [undefined, 'Using the standard built-in print form.'],
  ];
  for (const [stored, status] of cases) assert.equal(templateStatus(stored), status, String(stored));
});
