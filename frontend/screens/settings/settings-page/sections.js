// The sections that the Business Profile's screen puts on the settings page. The page draws its frame (the
// form, the Bank and Print sub-pages, the save) and asks the screen for them each time it draws a sub-page
// that shows them. The screen provides them once, when its module is imported:
//
//   provideProfileSections((host) => {
//     insertMarkup(host.grid, 'beforeend', host.field('Owner name', 'owner_name'));
//     return { logoEditor, loginSection };   // elements; either may be left out
//   });
//
// They are asked for on "settings" and "settings-print". `host` holds:
//   settings     the loaded settings map (key to value text)
//   pageId       the sub-page being drawn
//   form, grid   the form "settings-form" and its field grid, which the sections fill
//   field(label, key, type = 'text', value)   markup of a label around an input named by the setting key,
//                holding `value`, else the stored value
//   logo         the page's logo value: logo.value(), logo.change(dataUrl or '')
// They give back the logo editor ("business-logo-settings"), which the page appends to the grid on
// "settings" and to the Print Design section on "settings-print", and the login password section, shown
// after the grid on "settings": a check box named login_password_enabled (value "true") and the unnamed
// password inputs #new-login-password and #confirm-login-password, which the save reads. Named inputs
// inside the form are saved, trimmed, unless disabled (so a field the billing type disables keeps its
// stored value).
//
// The backup panel of "settings-backup" is the data-safety screen's, asked for through the opener
// "backup-panel" with {settings, pageId} and placed in the side column; it works through its own buttons and
// adds no named input to the form.

let provider = null;

export function provideProfileSections(build) {
  if (typeof build !== 'function') throw new TypeError('The profile section is provided as a function');
  if (provider) throw new Error('The profile section is provided twice');
  provider = build;
}

// The sections the provider gives for the host, or none when no screen provides them yet.
export const profileSections = (host) => provider?.(host) ?? {};
