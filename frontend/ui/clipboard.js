const copyFailedMessage = 'Could not copy automatically. Please select and copy the text manually.';

// Copies a text through the clipboard interface, else through a hidden text area and the copy command.
// The clipboard write can be refused (no focus, no permission): that refusal leads to the fallback, and
// only a copy that happened resolves.
export async function copyToClipboard(text) {
  try {
    window.focus();
    if (document.hasFocus() && navigator.clipboard?.writeText) {
      await navigator.clipboard.writeText(text);
      return;
    }
  } catch {
    // Refused or unavailable: the copy command below has its chance.
  }
  if (!copyWithCommand(text)) throw new Error(copyFailedMessage);
}

function copyWithCommand(text) {
  const area = document.createElement('textarea');
  area.value = text;
  area.readOnly = true;
  area.style.position = 'fixed';
  area.style.opacity = '0';
  document.body.append(area);
  try {
    area.focus();
    area.select();
    return document.execCommand('copy');
  } catch {
    return false;
  } finally {
    area.remove();
  }
}
