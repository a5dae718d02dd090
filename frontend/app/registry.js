// The screens as they declared themselves. Each screen's own module calls `registerScreen` once when it is
// imported (frontend/screens/index.js imports them all); the frame, the navigation, Escape, the refresh,
// the GST gating and the workspace panels read what is declared here and name no screen themselves.
// frontend/README.md describes every field.

const screens = [];

const screenFields = new Set(['pages', 'overlays', 'closeControls', 'escape', 'gstGated', 'install']);
const pageFields = new Set(['id', 'title', 'show', 'dock', 'tab', 'refresh', 'headerSearch', 'sectionTabs']);
const dockFields = new Set(['icon', 'label', 'order', 'lights']);
const tabFields = new Set(['group', 'label', 'order']);
const refreshFields = new Set(['keep', 'after']);
const headerSearchFields = new Set(['input', 'button']);
const sectionTabsFields = new Set(['label', 'className', 'data', 'tabs']);
const overlayFields = new Set(['selector', 'escape']);
const gstGatedFields = new Set(['form', 'fields', 'documentType']);

function refuse(where, problem) {
  throw new TypeError(`registerScreen: ${where}: ${problem}`);
}

function checkFields(where, record, allowed) {
  if (record === null || typeof record !== 'object' || Array.isArray(record)) refuse(where, 'must be an object');
  for (const key of Object.keys(record)) if (!allowed.has(key)) refuse(where, `unknown field "${key}"`);
}

function checkText(where, value) {
  if (typeof value !== 'string' || value === '') refuse(where, 'must be a text that is not empty');
}

function checkOrder(where, value) {
  if (!Number.isFinite(value)) refuse(where, 'must be a number');
}

function checkFunction(where, value) {
  if (typeof value !== 'function') refuse(where, 'must be a function');
}

function checkTexts(where, value) {
  if (!Array.isArray(value)) refuse(where, 'must be a list of texts');
  value.forEach((item, index) => checkText(`${where}[${index}]`, item));
}

// `seen` holds the pages of the declaration checked so far, so one naming a page twice is refused too.
function checkPage(where, page, seen) {
  checkFields(where, page, pageFields);
  checkText(`${where}.id`, page.id);
  if (pageEntry(page.id) || seen.some((other) => other.id === page.id))
    refuse(where, `the page "${page.id}" is declared twice`);
  checkText(`${where}.title`, page.title);
  checkFunction(`${where}.show`, page.show);
  if (page.dock !== undefined) {
    checkFields(`${where}.dock`, page.dock, dockFields);
    checkText(`${where}.dock.icon`, page.dock.icon);
    checkText(`${where}.dock.label`, page.dock.label);
    checkOrder(`${where}.dock.order`, page.dock.order);
    if (page.dock.lights !== undefined) checkTexts(`${where}.dock.lights`, page.dock.lights);
  }
  if (page.tab !== undefined) {
    checkFields(`${where}.tab`, page.tab, tabFields);
    checkText(`${where}.tab.group`, page.tab.group);
    checkText(`${where}.tab.label`, page.tab.label);
    checkOrder(`${where}.tab.order`, page.tab.order);
  }
  if (page.refresh !== undefined) {
    checkFields(`${where}.refresh`, page.refresh, refreshFields);
    checkTexts(`${where}.refresh.keep`, page.refresh.keep ?? []);
    if (page.refresh.after !== undefined) checkFunction(`${where}.refresh.after`, page.refresh.after);
  }
  if (page.headerSearch !== undefined) {
    checkFields(`${where}.headerSearch`, page.headerSearch, headerSearchFields);
    checkText(`${where}.headerSearch.input`, page.headerSearch.input);
    checkText(`${where}.headerSearch.button`, page.headerSearch.button);
    if (headerSearchPage() || seen.some((other) => other.headerSearch))
      refuse(where, 'only one page receives the header search');
  }
  if (page.sectionTabs !== undefined) {
    const tabs = page.sectionTabs;
    checkFields(`${where}.sectionTabs`, tabs, sectionTabsFields);
    for (const key of ['label', 'className', 'data']) checkText(`${where}.sectionTabs.${key}`, tabs[key]);
    if (!/^[a-z][a-z0-9-]*$/.test(tabs.data)) refuse(`${where}.sectionTabs.data`, 'must be a data attribute name');
    if (!Array.isArray(tabs.tabs) || tabs.tabs.length === 0) refuse(`${where}.sectionTabs.tabs`, 'must list the tabs');
    tabs.tabs.forEach((tab, index) => {
      checkText(`${where}.sectionTabs.tabs[${index}].key`, tab?.key);
      checkText(`${where}.sectionTabs.tabs[${index}].label`, tab.label);
    });
  }
  seen.push(page);
}

// A list field of a declaration, empty when it is not given.
function listOf(where, value) {
  if (value === undefined) return [];
  if (!Array.isArray(value)) refuse(where, 'must be a list');
  return value;
}

function checkScreen(screen) {
  checkFields('the declaration', screen, screenFields);
  const seen = [];
  listOf('pages', screen.pages).forEach((page, index) => checkPage(`pages[${index}]`, page, seen));
  listOf('overlays', screen.overlays).forEach((overlay, index) => {
    checkFields(`overlays[${index}]`, overlay, overlayFields);
    checkText(`overlays[${index}].selector`, overlay.selector);
    if (overlay.escape !== undefined && typeof overlay.escape !== 'boolean')
      refuse(`overlays[${index}].escape`, 'must be true or false');
  });
  if (screen.closeControls !== undefined) checkTexts('closeControls', screen.closeControls);
  if (screen.escape !== undefined) checkFunction('escape', screen.escape);
  if (screen.install !== undefined) checkFunction('install', screen.install);
  listOf('gstGated', screen.gstGated).forEach((gated, index) => {
    checkFields(`gstGated[${index}]`, gated, gstGatedFields);
    checkText(`gstGated[${index}].form`, gated.form);
    checkTexts(`gstGated[${index}].fields`, gated.fields ?? []);
    if (gated.documentType !== undefined) checkText(`gstGated[${index}].documentType`, gated.documentType);
  });
}

// Declares a screen to the frame. Throws at once on a field it does not know, a missing page title or
// function, or a page id that is already declared.
export function registerScreen(screen) {
  checkScreen(screen);
  screens.push(Object.freeze({ ...screen }));
}

const declared = (field) => screens.flatMap((screen) => screen[field] ?? []);

// Every declared page, in the order the screens were registered.
export const allPages = () => declared('pages');

// The declaration of a page id, or undefined.
export const pageEntry = (pageId) => allPages().find((page) => page.id === pageId);

// The page that the header's search form goes to, or undefined.
export const headerSearchPage = () => allPages().find((page) => page.headerSearch);

export const overlayDeclarations = () => declared('overlays');
export const closeControls = () => declared('closeControls');
export const escapeHandlers = () => screens.map((screen) => screen.escape).filter(Boolean);
export const gstGatedForms = () => declared('gstGated');

// Runs each screen's start-up hook once, in the order of registration.
export function installScreens() {
  for (const screen of screens) screen.install?.();
}
