const noticeDuration = 4000;

// A short message in the header's notice area ("success" or "error"); it goes away after four seconds.
// Screens without the frame (login, registration) have no notice area, and then nothing shows.
export function showNotice(message, kind = 'success') {
  const area = document.getElementById('notice');
  if (!area) return;
  const notice = document.createElement('span');
  notice.className = `notice ${kind}`;
  notice.textContent = String(message);
  area.replaceChildren(notice);
  // Empties the area whatever it shows by then, so a later notice may go sooner than its own four seconds.
  setTimeout(() => area.replaceChildren(), noticeDuration);
}

// A message that stays over whatever page is on show, the login screen too, until the owner dismisses it; a
// new one under the same id replaces the one before. Set as text, never parsed.
export function showStandingNotice(id, message) {
  let bar = document.getElementById(id);
  if (!bar) {
    bar = document.createElement('aside');
    bar.id = id;
    bar.className = 'standing-notice';
    bar.setAttribute('role', 'alert');
    document.body.append(bar);
  }
  const text = document.createElement('span');
  text.textContent = String(message);
  const dismiss = document.createElement('button');
  dismiss.type = 'button';
  dismiss.textContent = 'Dismiss';
  dismiss.addEventListener('click', () => bar.remove());
  bar.replaceChildren(text, dismiss);
  return bar;
}
