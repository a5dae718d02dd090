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
import { pageEntry, registerScreen } from '../../../frontend/app/registry.js';

// What the frame makes of the screens' declarations, on a small shop of its own: a group whose entry page has
// the dock button, a group without one, a dock button that also lights on another page, pages without a
// group. Registered out of their order.
const show = () => {};
registerScreen({
  pages: [
    { id: 'home', title: 'Home', show, dock: { icon: 'home', label: 'Home', order: 10 } },
    { id: 'invoice-list', title: 'Invoices', show, tab: { group: 'Sales', label: 'Invoices', order: 42 } },
    {
      id: 'sale',
      title: 'Add sale',
      show,
      dock: { icon: 'billing', label: 'Sales', order: 20 },
      tab: { group: 'Sales', label: 'Add sales', order: 41 },
    },
    { id: 'print-setup', title: 'Print setup', show, tab: { group: 'Settings', label: 'Print', order: 71 } },
  ],
});
registerScreen({
  pages: [
    { id: 'profile', title: 'Business profile', show, tab: { group: 'Settings', label: 'Profile', order: 70 } },
    {
      id: 'purchase',
      title: 'Add purchase',
      show,
      dock: { icon: 'stock', label: 'Purchases', order: 30, lights: ['register'] },
    },
    { id: 'register', title: 'Purchase register', show },
  ],
});

test('the header names the group of a grouped page, else the page', () => {
  const cases = [
    ['home', 'Home'],
    ['sale', 'Sales'],
    ['invoice-list', 'Sales'],
    ['print-setup', 'Settings'],
    ['register', 'Purchase register'],
    ['unknown', ''],
    ['constructor', ''],
  ];
  for (const [page, title] of cases) assert.equal(headerTitle(page), title, page);
});

test('each page has its own title, grouped or not', () => {
  const titles = {
    home: 'Home',
    'invoice-list': 'Invoices',
    sale: 'Add sale',
    'print-setup': 'Print setup',
    profile: 'Business profile',
    purchase: 'Add purchase',
    register: 'Purchase register',
  };
  for (const [page, title] of Object.entries(titles)) assert.equal(pageEntry(page).title, title, page);
});

test('the dock lights the button of the page, of its group, and of the pages it names', () => {
  const activeOn = (page) =>
    dockButtons()
      .filter((button) => dockButtonActive(button, page))
      .map((button) => button.label);
  const cases = [
    ['home', ['Home']],
    ['sale', ['Sales']],
    ['invoice-list', ['Sales']],
    ['purchase', ['Purchases']],
    ['register', ['Purchases']],
    // A group whose entry page has no dock button lights none.
    ['profile', []],
  ];
  for (const [page, labels] of cases) assert.deepEqual(activeOn(page), labels, page);
  assert.deepEqual(
    dockButtons().map((button) => button.label),
    ['Home', 'Sales', 'Purchases'],
  );
  assert.equal(groupOf('purchase'), null);
  assert.equal(groupOf('print-setup').entry, 'profile');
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
      entry: 'sale',
      pages: [
        { page: 'sale', label: 'Add sales' },
        { page: 'invoice-list', label: 'Invoices' },
      ],
    },
    {
      label: 'Settings',
      entry: 'profile',
      pages: [
        { page: 'profile', label: 'Profile' },
        { page: 'print-setup', label: 'Print' },
      ],
    },
  ]);
});
