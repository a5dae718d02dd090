// The sections that other screens put on the settings page. The page draws its frame (the form, the Bank
// and Print sub-pages, the save) and asks the screen that provides a section for it each time it draws a
// sub-page that shows it. A screen provides its section once, when its module is imported:
//
//   provideProfileSections((host) => {
//     insertMarkup(host.grid, 'beforeend', host.field('Owner name', 'owner_name'));
//     return { logoEditor, loginSection };   // elements; either may be left out
//   });
//   provideBackupPanel((host) => panelElement);
//
// Profile sections are asked for on "settings" and "settings-print". `host` holds:
//   settings     the loaded settings map (key to value text)
//   pageId       the sub-page being drawn
//   form, grid   the form "settings-form" and its field grid, which the sections fill
//   field(label, key, type = 'text')   markup of a label around an input named by the setting key, holding
//                the stored value
//   logo         the page's logo value: logo.value(), logo.change(dataUrl or '')
// They give back the logo editor ("business-logo-settings"), which the page appends to the grid on
// "settings" and to the Print Design section on "settings-print", and the login password section, shown
// after the grid on "settings": a check box named login_password_enabled (value "true") and the unnamed
// password inputs #new-login-password and #confirm-login-password, which the save reads. Named inputs
// inside the form are saved, trimmed, unless disabled (so a field the billing type disables keeps its
// stored value).
//
// The backup panel is asked for on "settings-backup" with {settings, pageId} and placed in the side column;
// it works through its own buttons and adds no named input to the form.

const providers = { profile: null, backup: null };

function provide(kind, build) {
  if (typeof build !== 'function') throw new TypeError(`The ${kind} section is provided as a function`);
  if (providers[kind]) throw new Error(`The ${kind} section is provided twice`);
  providers[kind] = build;
}

export const provideProfileSections = (build) => provide('profile', build);
export const provideBackupPanel = (build) => provide('backup', build);

// The sections a provider gives for the host, or none when no screen provides them yet.
export const profileSections = (host) => providers.profile?.(host) ?? {};
export const backupPanel = (host) => providers.backup?.(host) ?? null;
