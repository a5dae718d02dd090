import { imageSource } from '../domain/image-source.js';
import { icon } from '../ui/icons.js';
import { html, insertMarkup, setMarkup } from '../ui/markup.js';
import { leaveWhenAgreed } from '../ui/unsaved-input.js';
import { navigate } from './navigation.js';
import { businessAvatar, businessName, dockButtonActive, dockButtons, groupOf, headerTitle } from './pages.js';
import { headerSearchPage, pageEntry } from './registry.js';
import { state } from './state.js';

// A dock button or tab; the one of the page on show carries the class "active" and aria-current "page".
// `dataName` is a fixed attribute name of the frame or one a declaration was checked for.
function pageButton(className, dataName, value, content, current) {
  const classes = current ? `${className} active` : className;
  const currentMark = current ? html` aria-current="page"` : '';
  return html`<button type="button" class="${classes}"${currentMark} data-${dataName}="${value}">${content}</button>`;
}

const logoImage = (name, logo) =>
  logo ? html`<img class="sidebar-business-logo" src="${logo}" alt="${`${name} logo`}">` : '';

function dockMarkup(name, logo) {
  const buttons = dockButtons().map((button) => {
    const content = html`<span>${icon(button.icon)}</span>${button.label}`;
    return pageButton('nav-item', 'page', button.page, content, dockButtonActive(button, state.currentPage));
  });
  return html`<aside id="app-navigation" class="navigation-dock" aria-label="Main navigation">${[
    html`<div class="brand">${logoImage(name, logo)}<strong>${name}</strong></div>`,
    html`<nav class="navigation-icons" aria-label="Workspace">${buttons}</nav>`,
  ]}</aside>`;
}

function headerMarkup(name) {
  const toggle = html`<button type="button" id="navigation-toggle" class="navigation-toggle" aria-label="Open navigation" aria-expanded="false" aria-controls="app-navigation">${icon('menu')}</button>`;
  const titles = html`<div><p class="eyebrow">WORKSPACE</p><h1>${headerTitle(state.currentPage)}</h1></div>`;
  const search = html`<form id="workspace-search" role="search">${[
    icon('search'),
    html`<input name="term" aria-label="Search service jobs" placeholder="Search jobs or customers">`,
    html`<button type="submit" aria-label="Search">${icon('arrow')}</button>`,
  ]}</form>`;
  const avatar = html`<span class="business-avatar" aria-hidden="true">${businessAvatar(name)}</span>`;
  const business = html`<div class="header-business">${avatar}<strong>${name}</strong></div>`;
  const notice = html`<div id="notice" role="status" aria-live="polite"></div>`;
  return html`<header><div class="header-title">${toggle}${titles}</div>${search}${business}${notice}</header>`;
}

// The group's tabs, else the page's own section tabs (the Reports page binds those itself; the first is the
// one it opens with), else nothing.
function tabsMarkup() {
  const group = groupOf(state.currentPage);
  if (group) {
    const tabs = group.pages.map((entry) =>
      pageButton('workspace-tab settings-page-tab', 'page', entry.page, entry.label, entry.page === state.currentPage),
    );
    return html`<nav class="workspace-tabs settings-page-tabs" aria-label="${`${group.label} sections`}">${tabs}</nav>`;
  }
  const sections = pageEntry(state.currentPage)?.sectionTabs;
  if (!sections) return '';
  const tabs = sections.tabs.map((tab, index) =>
    pageButton('workspace-tab settings-page-tab', sections.data, tab.key, tab.label, index === 0),
  );
  const classes = `workspace-tabs settings-page-tabs ${sections.className}`;
  return html`<nav class="${classes}" aria-label="${sections.label}">${tabs}</nav>`;
}

// Leaving the page through the frame drops what the owner typed on it, or in a dialog over it, and has not
// saved: `go` runs once the owner agrees to that, at once when nothing is typed.
const leavePage = (go) => leaveWhenAgreed(document.getElementById('view'), undefined, go);

// The header's search goes to the page declared as its receiver and hands the term to that page's field.
function searchFromHeader(event) {
  event.preventDefault();
  const term = new FormData(event.currentTarget).get('term') ?? '';
  const target = headerSearchPage();
  if (!target) return;
  leavePage(() => {
    navigate(target.id);
    const input = document.getElementById(target.headerSearch.input);
    if (input) input.value = term;
    document.getElementById(target.headerSearch.button)?.click();
    input?.focus();
  });
}

// Every element under `root` with a data-page attribute goes to the page it names when clicked: the frame's
// own, and those of a page that draws its view again once its data has come.
export function bindPageLinks(root) {
  for (const element of root.querySelectorAll('[data-page]'))
    element.addEventListener('click', () => leavePage(() => navigate(element.dataset.page)));
}

// Draws the frame (dock, header, tabs) around a page's markup, which becomes the content of #view. The
// markup is made with `html`; a plain text is shown as text.
export function renderShell(pageMarkup) {
  state.pageRefresher = null;
  const name = businessName(state.appSettings);
  const logo = imageSource(state.appSettings.business_logo);
  const main = html`<main>${headerMarkup(name)}${tabsMarkup()}<section id="view">${pageMarkup}</section></main>`;
  setMarkup(state.appRoot, html`<div class="app-shell modern-shell">${dockMarkup(name, logo)}${main}</div>`);

  bindPageLinks(state.appRoot);

  const shell = state.appRoot.querySelector('.app-shell');
  const toggle = shell.querySelector('#navigation-toggle');
  toggle.addEventListener('click', () => {
    const open = shell.classList.toggle('nav-open');
    toggle.setAttribute('aria-expanded', String(open));
    toggle.setAttribute('aria-label', open ? 'Close navigation' : 'Open navigation');
  });

  shell.querySelector('#workspace-search').addEventListener('submit', searchFromHeader);
}

// Shows the business name of the settings in the frame on show (the dock's brand, the header and its
// avatar) without drawing the frame again, after the settings were saved.
export function showBusinessName() {
  const name = businessName(state.appSettings);
  for (const selector of ['.brand strong', '.header-business strong'])
    for (const element of state.appRoot.querySelectorAll(selector)) element.textContent = name;
  for (const avatar of state.appRoot.querySelectorAll('.business-avatar')) avatar.textContent = businessAvatar(name);
}

// Shows a logo (a data URL, or empty text for none) in the dock's brand without drawing the frame again:
// the logo a screen is editing shows at once, and the stored one comes back when the frame is next drawn.
export function showBusinessLogo(logo) {
  for (const brand of state.appRoot.querySelectorAll('.brand')) {
    brand.querySelector('.sidebar-business-logo')?.remove();
    insertMarkup(brand, 'afterbegin', logoImage(businessName(state.appSettings), imageSource(logo)));
  }
}
