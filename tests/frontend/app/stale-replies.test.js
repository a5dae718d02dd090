// The late-reply rules of the screens, each as its screen will write it, against the frame's navigation.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { navigate, switchPage } from '../../../frontend/app/navigation.js';
import { registerScreen } from '../../../frontend/app/registry.js';
import { latestOnly, pageShowing } from '../../../frontend/app/stale-replies.js';
import { state } from '../../../frontend/app/state.js';

// Pages that only note the token of their drawing.
const tokens = {};
const page = (id) => ({ id, title: id, show: () => (tokens[id] = pageShowing()) });
registerScreen({
  pages: ['dashboard', 'reports', 'settings', 'settings-print', 'purchases', 'purchase-register'].map(page),
});

// An element as far as the rules look at it.
const element = () => ({ isConnected: true });

test('a page token holds until the frame draws a page again, this one or another', () => {
  navigate('settings');
  const first = tokens.settings;
  assert.equal(first.current(), true);
  assert.equal(pageShowing().current(), true, 'asking again, as a dialog may, changes nothing');
  assert.equal(first.current(), true);

  // Settings: another sub-page, or a newer drawing of the same one, drops the older load.
  navigate('settings-print');
  assert.equal(first.current(), false);
  const print = tokens['settings-print'];
  navigate('settings-print');
  assert.equal(print.current(), false);
  assert.equal(tokens['settings-print'].current(), true);

  // A screen that switches page ids itself goes through the frame, so a return to the first page is a new
  // drawing too.
  switchPage('purchases');
  const entry = tokens.purchases;
  switchPage('purchase-register');
  switchPage('purchases', () => (tokens.purchases = pageShowing()));
  assert.equal(entry.current(), false);
  assert.equal(tokens.purchases.current(), true);

  // A page id set by hand ends the token as well.
  state.currentPage = 'dashboard';
  assert.equal(tokens.purchases.current(), false);
});

test('a list or tab counts only its newest request, and only while its guards hold', () => {
  navigate('reports');
  const showing = tokens.reports;
  const pageElement = element();
  const tabs = latestOnly(showing, pageElement);

  // The Service tab with two loads: only the second one's reply is drawn.
  const service = tabs.next();
  const serviceLoads = latestOnly(service);
  const firstLoad = serviceLoads.next();
  const secondLoad = serviceLoads.next();
  assert.deepEqual([firstLoad.current(), secondLoad.current()], [false, true]);

  // Opening another tab drops every load of the old one.
  const customers = tabs.next();
  assert.deepEqual([service.current(), secondLoad.current(), customers.current()], [false, false, true]);

  // The page element leaving the document, or another page, drops the rest.
  pageElement.isConnected = false;
  assert.equal(customers.current(), false);
  pageElement.isConnected = true;
  navigate('dashboard');
  assert.equal(customers.current(), false);

  // A search whose results body is still in the document and that is still the latest.
  const results = element();
  const searches = latestOnly(results);
  const search = searches.next();
  assert.equal(search.current(), true);
  results.isConnected = false;
  assert.equal(search.current(), false);
});

test('latestOnly takes only guards it can ask', () => {
  for (const guard of [undefined, null, 'reports', {}, () => true]) assert.throws(() => latestOnly(guard), TypeError);
});
