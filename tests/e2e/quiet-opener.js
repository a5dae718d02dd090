// The back end shows a PDF's folder and opens a chat with xdg-open from its PATH. Imported first, this puts a
// stand-in that does nothing at the head of the test process's PATH, which the host it starts inherits.

import { chmodSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

const fakeBin = mkdtempSync(path.join(tmpdir(), 'orvo-fake-xdg-'));
writeFileSync(path.join(fakeBin, 'xdg-open'), '#!/bin/sh\nexit 0\n');
chmodSync(path.join(fakeBin, 'xdg-open'), 0o755);
process.env.PATH = `${fakeBin}:${process.env.PATH}`;
process.on('exit', () => rmSync(fakeBin, { recursive: true, force: true }));
