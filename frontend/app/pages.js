// The application's pages as the frame presents them: the header's title, the navigation groups with their
// tabs, and the dock, all taken from the screens' declarations.

import { allPages, pageEntry } from './registry.js';

const byOrder = (a, b) => a.order - b.order;

// The groups with their tabs in order: {label, entry, pages: [{page, label}]}; the first tab is the
// group's entry page. Groups come in the order of their first tab.
export function navigationGroups() {
  const groups = new Map();
  for (const page of allPages()) {
    if (!page.tab) continue;
    const tabs = groups.get(page.tab.group) ?? [];
    tabs.push({ page: page.id, label: page.tab.label, order: page.tab.order });
    groups.set(page.tab.group, tabs);
  }
  return [...groups]
    .map(([label, tabs]) => ({ label, tabs: tabs.sort(byOrder) }))
    .sort((a, b) => byOrder(a.tabs[0], b.tabs[0]))
    .map(({ label, tabs }) => ({
      label,
      entry: tabs[0].page,
      pages: tabs.map(({ page, label: tabLabel }) => ({ page, label: tabLabel })),
    }));
}

// The dock's buttons in order: {page, icon, label, alsoFor}.
export function dockButtons() {
  return allPages()
    .filter((page) => page.dock)
    .map((page) => ({ ...page.dock, page: page.id }))
    .sort(byOrder)
    .map(({ page, icon, label, lights }) => ({ page, icon, label, alsoFor: lights ?? [] }));
}

// The first group holding the page, or null.
export function groupOf(pageId) {
  return navigationGroups().find((group) => group.pages.some((entry) => entry.page === pageId)) ?? null;
}

// The header names the group of a grouped page ("Sales" on the Invoices page), else the page itself.
export function headerTitle(pageId) {
  return groupOf(pageId)?.label ?? pageEntry(pageId)?.title ?? '';
}

// Whether a dock button shows as the current one on a page.
export function dockButtonActive(button, pageId) {
  return button.page === pageId || button.page === groupOf(pageId)?.entry || button.alsoFor.includes(pageId);
}

export function businessName(settings) {
  return settings.business_name || 'Business';
}

// The avatar's letters: the first two characters of the trimmed name, in capitals.
export function businessAvatar(name) {
  return Array.from(name.trim()).slice(0, 2).join('').toUpperCase();
}
