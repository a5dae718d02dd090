// The settings page's decisions that need no page: which sections a sub-page keeps, the login password
// rule of a save, the payment QR file rule, and the template status line.

import { layoutName, layoutSheet, parseLayout } from '../../../print/index.js';

const profileLine = 'Business details and document numbering.';

export const subPages = {
  settings: { title: 'Business Profile', line: profileLine },
  'settings-print': { title: 'Print Setup', line: profileLine },
  'settings-bank': { title: 'Bank Details', line: profileLine },
  'settings-backup': {
    title: 'Data Backup & Restore',
    line: 'Every save refreshes your data copies. Closing keeps the latest three backups.',
  },
};

// What a save does about the login password. `wanted`: the password is to be required; `wasWanted`: it
// was required when the page loaded. The result is {error} (nothing may be saved) or {setPassword}: the
// new password is stored before the settings.
export function passwordDecision({ wanted, wasWanted, password, confirmation }) {
  if (wanted && password !== confirmation) return { error: 'Password and confirmation do not match.' };
  if (wanted && !wasWanted && password === '') return { error: 'Enter a password containing at least 6 characters.' };
  return { setPassword: wanted && password !== '' };
}

const qrSizeLimit = 1024 * 1024;

const qrTypes = ['image/png', 'image/jpeg', 'image/webp'];
const qrTypesByExtension = { png: 'image/png', jpg: 'image/jpeg', jpeg: 'image/jpeg', webp: 'image/webp' };

// The image type of a chosen QR file ({name, type, size}), or {error}. The platform may give a file no type
// (WebP often); its extension then tells.
export function qrFileType(file) {
  if (file.size > qrSizeLimit) return { error: 'Please choose a QR image smaller than 1 MB.' };
  const extension = /\.([A-Za-z0-9]+)$/.exec(file.name)?.[1].toLowerCase();
  const byExtension = Object.hasOwn(qrTypesByExtension, extension) ? qrTypesByExtension[extension] : null;
  const type = file.type || byExtension;
  if (!qrTypes.includes(type)) return { error: 'Please choose a PNG, JPG, or WebP QR image.' };
  return { type };
}

// A data URL read from a file, under the image type decided for it.
export const withImageType = (dataUrl, type) => dataUrl.replace(/^data:[^,]*?;base64,/, `data:${type};base64,`);

// The status line of a template target from its stored text.
export function templateStatus(stored) {
  const layout = parseLayout(stored ?? '');
  if (!layout) return 'Using the standard built-in print form.';
  const { width, height } = layoutSheet(layout);
  return `Active custom template: ${layoutName(layout) ?? 'Unnamed layout'} (${width} × ${height} mm)`;
}

export const templateTargets = [
  ['invoice_a5', 'Invoice — A5 Landscape'],
  ['invoice_a4', 'Invoice — A4 Portrait'],
  ['estimate_a5', 'Estimate — A5 Landscape'],
  ['estimate_a4', 'Estimate — A4 Portrait'],
  ['job_a5', 'Job Card — A5'],
  ['job_a4', 'Job Card — A4'],
];

export const templateKey = (target) => `custom_print_${target}`;
