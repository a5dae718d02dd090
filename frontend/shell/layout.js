import { icon } from './icons.js';
import { navigate } from './navigation.js';
import { businessAvatar, businessName, dockButtonActive, dockButtons, groupOf, headerTitle } from './pages.js';
import { state } from './state.js';
import { escapeHtml } from './utils.js';

// A dock button or tab; the one of the page on show carries the class "active" and aria-current "page".
function pageButton(className, dataName, value, content, current) {
  const classes = current ? `${className} active` : className;
  const currentMark = current ? ' aria-current="page"' : '';
  return `<button type="button" class="${classes}"${currentMark} data-${dataName}="${escapeHtml(value)}">${content}</button>`;
}

function dockMarkup(name, logo) {
  const logoImage = logo
    ? `<img class="sidebar-business-logo" src="${escapeHtml(logo)}" alt="${escapeHtml(`${name} logo`)}">`
    : '';
  const buttons = dockButtons
    .map((button) =>
      pageButton(
        'nav-item',
        'page',
        button.page,
        `<span>${icon(button.icon)}</span>${escapeHtml(button.label)}`,
        dockButtonActive(button, state.currentPage),
      ),
    )
    .join('');
  return (
    '<aside id="app-navigation" class="navigation-dock" aria-label="Main navigation">' +
    `<div class="brand">${logoImage}<strong>${escapeHtml(name)}</strong></div>` +
    `<nav class="navigation-icons" aria-label="Workspace">${buttons}</nav></aside>`
  );
}

function headerMarkup(name) {
  return (
    '<header><div class="header-title">' +
    '<button type="button" id="navigation-toggle" class="navigation-toggle" aria-label="Open navigation" ' +
    `aria-expanded="false" aria-controls="app-navigation">${icon('menu')}</button>` +
    `<div><p class="eyebrow">WORKSPACE</p><h1>${escapeHtml(headerTitle(state.currentPage))}</h1></div></div>` +
    `<form id="workspace-search" role="search">${icon('search')}` +
    '<input name="term" aria-label="Search service jobs" placeholder="Search jobs or customers">' +
    `<button type="submit" aria-label="Search">${icon('arrow')}</button></form>` +
    `<div class="header-business"><span class="business-avatar" aria-hidden="true">${escapeHtml(businessAvatar(name))}</span>` +
    `<strong>${escapeHtml(name)}</strong></div>` +
    '<div id="notice" role="status" aria-live="polite"></div></header>'
  );
}

const reportTabs = [
  ['customers', 'Customers'],
  ['service', 'Service'],
  ['outsource', 'Outsourced work'],
  ['gst', 'Purchase & sales'],
];

function tabsMarkup() {
  const group = groupOf(state.currentPage);
  if (group) {
    const tabs = group.pages
      .map((entry) =>
        pageButton(
          'workspace-tab settings-page-tab',
          'page',
          entry.page,
          escapeHtml(entry.label),
          entry.page === state.currentPage,
        ),
      )
      .join('');
    return `<nav class="workspace-tabs settings-page-tabs" aria-label="${escapeHtml(`${group.label} sections`)}">${tabs}</nav>`;
  }
  if (state.currentPage === 'reports') {
    // The Reports page binds these itself; the first is the tab it opens with.
    const tabs = reportTabs
      .map(([report, label], index) =>
        pageButton('workspace-tab settings-page-tab', 'report', report, escapeHtml(label), index === 0),
      )
      .join('');
    return `<nav class="workspace-tabs settings-page-tabs report-tabs" aria-label="Report sections">${tabs}</nav>`;
  }
  return '';
}

// Draws the frame (dock, header, tabs) around a page's markup, which becomes the content of #view.
export function renderShell(pageMarkup) {
  state.pageRefresher = null;
  const name = businessName(state.appSettings);
  const logo = state.appSettings.business_logo ?? '';
  state.appRoot.innerHTML =
    `<div class="app-shell modern-shell">${dockMarkup(name, logo)}` +
    `<main>${headerMarkup(name)}${tabsMarkup()}<section id="view">${pageMarkup}</section></main></div>`;

  for (const element of state.appRoot.querySelectorAll('[data-page]'))
    element.addEventListener('click', () => navigate(element.dataset.page));

  const shell = state.appRoot.querySelector('.app-shell');
  const toggle = shell.querySelector('#navigation-toggle');
  toggle.addEventListener('click', () => {
    const open = shell.classList.toggle('nav-open');
    toggle.setAttribute('aria-expanded', String(open));
    toggle.setAttribute('aria-label', open ? 'Close navigation' : 'Open navigation');
  });

  shell.querySelector('#workspace-search').addEventListener('submit', (event) => {
    event.preventDefault();
    const term = new FormData(event.currentTarget).get('term') ?? '';
    navigate('search');
    const input = document.getElementById('search-input');
    if (input) input.value = term;
    document.getElementById('search-button')?.click();
    input?.focus();
  });
}
