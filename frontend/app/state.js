// Page-wide state shared by the shell and every screen. One object, so any module can read and assign.
export const state = {
  // The container whose whole content the shell, the login screen and the registration screen replace.
  appRoot: globalThis.document?.getElementById('app') ?? null,
  // The id of the page on show.
  currentPage: 'dashboard',
  // The back stack of page ids.
  pageHistory: [],
  // Setting key to value text, filled at start-up and replaced after every settings save.
  appSettings: settingsMap([]),
  // The refresh function the page on show registered, if any.
  pageRefresher: null,
};

// Setting records as a map from key to value. The map has no prototype, so no key can clash with an
// inherited property.
export function settingsMap(settings) {
  const map = Object.create(null);
  for (const { key, value } of settings) map[key] = value;
  return map;
}
