// One request per press: a button stays disabled while the request it started is out, so a second press
// cannot store a second note, record or status change.
export async function whileBusy(button, action) {
  if (button.disabled) return;
  button.disabled = true;
  try {
    await action();
  } finally {
    button.disabled = false;
  }
}

export const errorText = (error) => (error instanceof Error ? error.message : String(error));
