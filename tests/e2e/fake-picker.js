// A stand-in for zenity, the program behind the back end's file and folder pickers: put first on the
// back end's PATH, it answers each run with the next prepared path, or cancels when none is left. The
// pickers open only where a display is reachable, so a display server that hangs up on every client
// stands in for one.
//
//   const picker = await fakePicker(t);
//   const app = await openShop(t, { env: picker.env });
//   await picker.answer('/media/usb');   // the next dialog chooses this path

import { existsSync } from 'node:fs';
import { chmod, mkdir, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';

// Answers are lines of one file; each run takes the first and leaves the rest.
const script = (folder) => `#!/bin/sh
answers='${folder}/answers'
printf '%s\\n' "$*" >> '${folder}/runs'
[ -s "$answers" ] || exit 1
head -n 1 "$answers"
tail -n +2 "$answers" > "$answers.rest"
mv "$answers.rest" "$answers"
`;

// An X display on this machine at a number nothing else uses: a socket in /tmp/.X11-unix, where an X
// server of this machine listens. (Node pads a name in the abstract namespace to the whole address, so a
// client naming it exactly would not find it.)
async function fakeDisplay() {
  const folder = '/tmp/.X11-unix';
  await mkdir(folder, { recursive: true, mode: 0o1777 });
  for (let attempt = 0; attempt < 50; attempt += 1) {
    const number = 600 + Math.floor(Math.random() * 3000);
    const socket = path.join(folder, `X${number}`);
    if (existsSync(socket) || existsSync(`/tmp/.X${number}-lock`)) continue;
    const server = createServer((client) => client.destroy());
    const listening = await new Promise((resolve) => {
      server.once('error', () => resolve(false));
      server.listen(socket, () => resolve(true));
    });
    if (!listening) continue;
    const close = async () => {
      await new Promise((resolve) => server.close(resolve));
      await rm(socket, { force: true });
    };
    return { display: `:${number}`, close };
  }
  throw new Error('no free display number for the stand-in display');
}

export async function fakePicker(t) {
  const folder = await mkdtemp(path.join(tmpdir(), 'orvo-picker-'));
  const bin = path.join(folder, 'bin');
  await mkdir(bin);
  await writeFile(path.join(bin, 'zenity'), script(folder));
  await chmod(path.join(bin, 'zenity'), 0o755);
  const display = await fakeDisplay();
  t.after(async () => {
    await display.close();
    await rm(folder, { recursive: true, force: true });
  });
  return {
    env: { PATH: `${bin}:${process.env.PATH}`, DISPLAY: display.display },
    // Prepares the answers of the next dialogs, in order.
    answer: (...chosen) => writeFile(path.join(folder, 'answers'), chosen.map((line) => `${line}\n`).join('')),
    // How many dialogs were opened so far.
    runs: async () =>
      (await readFile(path.join(folder, 'runs'), 'utf8').catch(() => '')).split('\n').filter(Boolean).length,
  };
}
