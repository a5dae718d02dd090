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
