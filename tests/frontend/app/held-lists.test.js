// The stock lists held for a visit: loaded once, shared, and loaded again after anything that may change them.
import assert from 'node:assert/strict';
import { test } from 'node:test';

const sent = [];
const waiting = [];
let failNext = false;
globalThis.__ORVO_SHELL__ = {
  invoke: (cmd) => {
    sent.push(cmd);
    if (failNext) {
      failNext = false;
      return Promise.reject('The database is locked');
    }
    const reply = `${cmd} #${sent.length}`;
    return new Promise((resolve) => waiting.push(() => resolve(reply)));
  },
};
const { heldList, forgetHeldLists, mayChangeLists } = await import('../../../frontend/app/held-lists.js');
const { api } = await import('../../../frontend/bridge/api.js');

const answerAll = async () => {
  while (waiting.length) waiting.shift()();
  await new Promise((resolve) => setTimeout(resolve));
};
const fresh = () => {
  forgetHeldLists();
  sent.length = 0;
};

test('readers on one visit share one load of each list', async () => {
  fresh();
  const first = [heldList('purchases'), heldList('stockItems'), heldList('purchases')];
  await answerAll();
  assert.deepEqual(await Promise.all(first), ['list_purchases #1', 'list_stock_items #2', 'list_purchases #1']);
  assert.equal(await heldList('purchases'), 'list_purchases #1');
  assert.deepEqual(sent, ['list_purchases', 'list_stock_items']);
});

test('a write sent, a page opened afresh or a failed load each make the next reader load again', async () => {
  fresh();
  heldList('itemMaster');
  await answerAll();
  const write = api.createPurchase({});
  heldList('itemMaster'); // sent while the write is on its way: its answer may be fresh, but is not kept
  await answerAll();
  await write;
  heldList('itemMaster');
  await answerAll();
  assert.deepEqual(sent, ['list_item_master', 'create_purchase', 'list_item_master', 'list_item_master']);

  fresh();
  heldList('itemMaster');
  await answerAll();
  forgetHeldLists();
  failNext = true;
  await assert.rejects(heldList('itemMaster'));
  heldList('itemMaster');
  await answerAll();
  assert.deepEqual(sent, ['list_item_master', 'list_item_master', 'list_item_master']);
});

test('a read held before a write that it answered is not kept past the write', async () => {
  fresh();
  const before = heldList('stockItems');
  api.createInvoice({});
  await answerAll();
  assert.equal(await before, 'list_stock_items #1');
  assert.equal((await Promise.all([heldList('stockItems'), answerAll()]))[0], 'list_stock_items #3');
});

test('which commands may change the lists', () => {
  const changes = [
    'create_purchase',
    'update_purchase',
    'create_invoice',
    'update_invoice',
    'convert_estimate',
    'save_item_master',
    'restore_database',
    'clear_business_data',
    'recycle_job',
  ];
  const keeps = ['list_purchases', 'get_settings', 'search_jobs', 'service_report', 'export_csv', 'backup_database'];
  assert.deepEqual(
    changes.filter((command) => !mayChangeLists(command)),
    [],
  );
  assert.deepEqual(keeps.filter(mayChangeLists), []);
});
