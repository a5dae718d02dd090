// A page-side interface in place of the desktop shell's: it records each command the page sends, as
// [command, arguments], and answers every one with null.
export const sent = [];

globalThis.__ORVO_SHELL__ = {
  invoke: async (cmd, args) => {
    sent.push([cmd, args]);
    return null;
  },
};
