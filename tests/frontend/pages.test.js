import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  businessAvatar,
  businessName,
  dockButtonActive,
  dockButtons,
  groupOf,
  headerTitle,
  pageTitles,
} from '../../frontend/shell/pages.js';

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
  assert.equal(Object.keys(pageTitles).length, 15);
});

test('the dock lights the button of the page, of its group, and Purchases on both purchase pages', () => {
  const activeOn = (page) =>
    dockButtons.filter((button) => dockButtonActive(button, page)).map((button) => button.label);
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
