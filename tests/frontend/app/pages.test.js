import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  businessAvatar,
  businessName,
  dockButtonActive,
  dockButtons,
  groupOf,
  headerTitle,
  navigationGroups,
} from '../../../frontend/app/pages.js';
import { pageEntry } from '../../../frontend/app/registry.js';
import '../../../frontend/screens/index.js';

test('the header names the group of a grouped page, else the page', () => {
  const cases = [
    ['dashboard', 'Dashboard'],
    ['new-job', 'New service job'],
    ['customers', 'Add customer'],
    ['add-sale', 'Sales'],
    ['billing', 'Sales'],
    ['estimates', 'Sales'],
    ['items', 'Stock'],
    ['purchases', 'Add purchase'],
    ['purchase-register', 'Purchase register'],
    ['reports', 'Reports'],
    ['search', 'Search jobs'],
    ['settings', 'Settings'],
    ['settings-print', 'Settings'],
    ['settings-backup', 'Settings'],
    ['settings-bank', 'Settings'],
    ['constructor', ''],
  ];
  for (const [page, title] of cases) assert.equal(headerTitle(page), title, page);
});

test('each page has its own title, grouped or not', () => {
  const titles = [
    ['dashboard', 'Dashboard'],
    ['add-sale', 'Add sale'],
    ['billing', 'Invoices'],
    ['estimates', 'Estimates'],
    ['items', 'Item master'],
    ['purchase-register', 'Purchase register'],
    ['settings', 'Business profile'],
    ['settings-print', 'Print setup'],
    ['settings-backup', 'Backup & restore'],
    ['settings-bank', 'Bank details'],
  ];
  for (const [page, title] of titles) assert.equal(pageEntry(page).title, title, page);
});

test('the dock lights the button of the page, of its group, and Purchases on both purchase pages', () => {
  const activeOn = (page) =>
    dockButtons()
      .filter((button) => dockButtonActive(button, page))
      .map((button) => button.label);
  const cases = [
    ['dashboard', ['Dashboard']],
    ['billing', ['Sales']],
    ['estimates', ['Sales']],
    ['add-sale', ['Sales']],
    ['items', ['Stock']],
    ['settings-bank', ['Settings']],
    ['purchases', ['Purchases']],
    ['purchase-register', ['Purchases']],
    ['reports', ['Reports']],
    ['search', ['Search jobs']],
  ];
  for (const [page, labels] of cases) assert.deepEqual(activeOn(page), labels, page);
  assert.equal(groupOf('purchases'), null);
  assert.equal(groupOf('settings-print').entry, 'settings');
});

test('the business name defaults to "Business" and the avatar shows its first two characters in capitals', () => {
  assert.equal(businessName({}), 'Business');
  assert.equal(businessName({ business_name: '' }), 'Business');
  assert.equal(businessName({ business_name: 'Sai Mobile' }), 'Sai Mobile');
  const cases = [
    ['Sai Mobile', 'SA'],
    [' ab mobiles', 'AB'],
    ['\t x', 'X'],
    ['', ''],
    ['श्री Mobiles', 'श्'],
    ['😀😃 Phones', '😀😃'],
    ['ßa', 'SSA'],
  ];
  for (const [name, letters] of cases) assert.equal(businessAvatar(name), letters, name);
});

test('the navigation groups come with their tabs in order, each entered by its first tab', () => {
  assert.deepEqual(navigationGroups(), [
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
  ]);
});
