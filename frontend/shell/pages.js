// The application's pages as the frame presents them: header titles, the navigation groups with their
// tabs, and the dock.

export const pageTitles = {
  dashboard: 'Dashboard',
  'new-job': 'New service job',
  customers: 'Add customer',
  'add-sale': 'Add sale',
  billing: 'Invoices',
  estimates: 'Estimates',
  items: 'Item master',
  purchases: 'Add purchase',
  'purchase-register': 'Purchase register',
  reports: 'Reports',
  search: 'Search jobs',
  settings: 'Business profile',
  'settings-print': 'Print setup',
  'settings-backup': 'Backup & restore',
  'settings-bank': 'Bank details',
};

export const navigationGroups = [
  {
    label: 'Sales',
    entry: 'add-sale',
    pages: [
      { page: 'add-sale', label: 'Add sales' },
      { page: 'billing', label: 'Invoices' },
      { page: 'estimates', label: 'Estimates' },
    ],
  },
  { label: 'Stock', entry: 'items', pages: [{ page: 'items', label: 'Item master' }] },
  {
    label: 'Settings',
    entry: 'settings',
    pages: [
      { page: 'settings', label: 'Profile' },
      { page: 'settings-print', label: 'Print' },
      { page: 'settings-backup', label: 'Backup' },
      { page: 'settings-bank', label: 'Bank' },
    ],
  },
];

// The dock's buttons in order. Purchases and Reports have no group, so the dock is where they are found;
// the purchase entry and the purchase register switch between each other, and both light the one button.
export const dockButtons = [
  { page: 'dashboard', icon: 'home', label: 'Dashboard' },
  { page: 'new-job', icon: 'plus', label: 'New job' },
  { page: 'customers', icon: 'customer', label: 'Add customer' },
  { page: 'add-sale', icon: 'sale', label: 'Sales' },
  { page: 'items', icon: 'stock', label: 'Stock' },
  { page: 'purchases', icon: 'invoice', label: 'Purchases', alsoFor: ['purchase-register'] },
  { page: 'reports', icon: 'reports', label: 'Reports' },
  { page: 'search', icon: 'search', label: 'Search jobs' },
  { page: 'settings', icon: 'settings', label: 'Settings' },
];

export const isPageId = (pageId) => Object.hasOwn(pageTitles, pageId);

// The first group holding the page, or null.
export function groupOf(pageId) {
  return navigationGroups.find((group) => group.pages.some((entry) => entry.page === pageId)) ?? null;
}

// The header names the group of a grouped page ("Sales" on the Invoices page), else the page itself.
export function headerTitle(pageId) {
  return groupOf(pageId)?.label ?? (isPageId(pageId) ? pageTitles[pageId] : '');
}

// Whether a dock button shows as the current one on a page.
export function dockButtonActive(button, pageId) {
  return button.page === pageId || button.page === groupOf(pageId)?.entry || (button.alsoFor ?? []).includes(pageId);
}

export function businessName(settings) {
  return settings.business_name || 'Business';
}

// The avatar's letters: the first two characters of the trimmed name, in capitals.
export function businessAvatar(name) {
  return Array.from(name.trim()).slice(0, 2).join('').toUpperCase();
}
