import assert from 'node:assert/strict';
import { test } from 'node:test';
import { dockButtons, navigationGroups } from '../../../frontend/app/pages.js';
import { headerSearchPage, pageEntry, registerScreen } from '../../../frontend/app/registry.js';

const show = () => {};

test('a declaration with a mistake is refused at once, naming the field', () => {
  registerScreen({ pages: [{ id: 'taken', title: 'Taken', show, headerSearch: { input: 'a', button: 'b' } }] });
  const cases = [
    [{ page: [] }, /unknown field "page"/],
    [{ pages: [{ id: 'a', title: 'A' }] }, /pages\[0\]\.show: must be a function/],
    [{ pages: [{ id: '', title: 'A', show }] }, /pages\[0\]\.id/],
    [{ pages: [{ id: 'a', title: 'A', show, keepOnRefresh: ['x'] }] }, /unknown field "keepOnRefresh"/],
    [{ pages: [{ id: 'taken', title: 'Again', show }] }, /"taken" is declared twice/],
    [
      {
        pages: [
          { id: 'b', title: 'B', show },
          { id: 'b', title: 'B', show },
        ],
      },
      /"b" is declared twice/,
    ],
    [{ pages: [{ id: 'a', title: 'A', show, dock: { icon: 'home', label: 'A' } }] }, /dock\.order: must be a number/],
    [{ pages: [{ id: 'a', title: 'A', show, tab: { group: 'G', label: 'A', order: '1' } }] }, /tab\.order/],
    [{ pages: [{ id: 'a', title: 'A', show, refresh: { keep: 'field' } }] }, /refresh\.keep: must be a list/],
    [{ pages: [{ id: 'a', title: 'A', show, headerSearch: { input: 'x', button: 'y' } }] }, /only one page/],
    [
      { pages: [{ id: 'a', title: 'A', show, sectionTabs: { label: 'L', className: 'c', data: 'x y', tabs: [] } }] },
      /data/,
    ],
    [{ overlays: ['.preview'] }, /overlays\[0\]: must be an object/],
    [{ overlays: [{ selector: '.preview', escape: 'no' }] }, /escape: must be true or false/],
    [{ gstGated: [{ form: 'f', fields: 'gstin' }] }, /gstGated\[0\]\.fields/],
    [{ escape: true }, /escape: must be a function/],
    [{ pages: {} }, /pages: must be a list/],
  ];
  for (const [declaration, message] of cases)
    assert.throws(() => registerScreen(declaration), message, JSON.stringify(declaration));
  assert.equal(pageEntry('a'), undefined, 'nothing of a refused declaration is kept');
  assert.equal(pageEntry('b'), undefined);
  assert.equal(headerSearchPage().id, 'taken');
});

test('the dock and the groups follow the declared order, whatever the order of registration', () => {
  registerScreen({
    pages: [
      { id: 'late', title: 'Late', show, dock: { icon: 'stock', label: 'Late', order: 90 } },
      { id: 'second-tab', title: 'Second', show, tab: { group: 'Group', label: 'Two', order: 21 } },
    ],
  });
  registerScreen({
    pages: [
      { id: 'early', title: 'Early', show, dock: { icon: 'home', label: 'Early', order: 10, lights: ['second-tab'] } },
      { id: 'first-tab', title: 'First', show, tab: { group: 'Group', label: 'One', order: 20 } },
      { id: 'other-tab', title: 'Other', show, tab: { group: 'Earlier group', label: 'Only', order: 5 } },
    ],
  });
  assert.deepEqual(
    dockButtons().map((button) => [button.page, button.alsoFor]),
    [
      ['early', ['second-tab']],
      ['late', []],
    ],
  );
  assert.deepEqual(
    navigationGroups().map((group) => [group.label, group.entry, group.pages.map((tab) => tab.label)]),
    [
      ['Earlier group', 'other-tab', ['Only']],
      ['Group', 'first-tab', ['One', 'Two']],
    ],
  );
  assert.equal(pageEntry('second-tab').title, 'Second');
});
