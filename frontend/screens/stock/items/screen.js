import './items.css';
import { renderShell } from '../../../app/frame.js';
import { registerScreen } from '../../../app/registry.js';
import { latestOnly, pageShowing } from '../../../app/stale-replies.js';
import { settingsMap } from '../../../app/state.js';
import { api } from '../../../bridge/api.js';
import { gstModeEnabled } from '../../../domain/gst-mode.js';
import { formatMoney, rupeeField } from '../../../domain/money.js';
import { html, setMarkup } from '../../../ui/markup.js';
import { sliceList } from '../../../ui/slices.js';
import { showNotice } from '../../../ui/notices.js';
import { lockSubmit } from '../../../ui/submit-lock.js';
import { gstRateOptions, defaultGstRate } from '../rate-options.js';
import { itemMasterRequest, itemRates, latestPurchases, matchingItems } from './item-rates.js';

function pageMarkup(gst) {
  const rateField = gst
    ? html`<label>GST rate<select name="gstRateBasisPoints">${gstRateOptions(defaultGstRate)}</select></label>`
    : html`<input type="hidden" name="gstRateBasisPoints" value="0">`;
  return html`<div class="item-master-page">
<form id="item-master-form" class="panel">
  <div class="panel-heading"><div><h2>Add Item</h2><p>Each item name is stored once and reused in purchases, sales and estimates.</p></div></div>
  <div class="form-grid item-master-fields">
    <label>Item name*<input name="name" required autocomplete="off"></label>
    <label>HSN code<input name="hsnCode" inputmode="numeric" autocomplete="off"></label>
    ${rateField}
    <label>Default sale rate (₹)<input name="saleRate" type="number" min="0" step=".01" value="0"></label>
    <label class="item-serial-field">Add serial number (optional)
      <textarea name="serialNumbers" rows="3" placeholder="Enter one serial number per line" spellcheck="false"></textarea>
      <small class="item-serial-hint">For multiple units, enter each unit’s serial number on a separate line. Leave blank if unavailable.</small>
    </label>
  </div>
  <div class="actions">
    <button type="submit" class="button">Save Item</button>
    <button type="button" id="item-master-clear" class="button secondary" hidden>Add New Item</button>
  </div>
</form>
<section class="panel item-master-list-panel">
  <div class="panel-heading"><div><h2>Stock details</h2><p>Rates per unit from the latest purchase; discount is MRP minus sales rate. Select an item to edit.</p></div></div>
  <label class="item-master-search">Search item<input type="search" id="item-master-search" placeholder="Type an item name" autocomplete="off"></label>
  <div id="item-master-list" class="item-master-name-list"></div>
</section>
</div>`;
}

const rateMarkup = (minor) => (minor === null ? '—' : formatMoney(minor));

function entryMarkup(entry, latest) {
  const rates = itemRates(entry, latest);
  return html`<button type="button" class="item-master-list-entry" data-item-id="${entry.id}">
<strong class="stock-item-name">${entry.name}</strong>
<span class="stock-item-prices">
<span><small>Purchase rate</small><b data-stock-price="purchase">${rateMarkup(rates.purchase)}</b></span>
<span><small>Sales rate</small><b data-stock-price="sales">${rateMarkup(rates.sales)}</b></span>
<span><small>Discount</small><b data-stock-price="discount">${rateMarkup(rates.discount)}</b></span>
</span>
</button>`;
}

// The opening requests; null when one fails, and then nothing is drawn.
async function loadItemMaster() {
  try {
    const gst = gstModeEnabled(settingsMap(await api.settings()));
    const [entries, purchases] = await Promise.all([api.itemMaster(), api.purchases()]);
    return { gst, entries, purchases };
  } catch {
    return null;
  }
}

// The list panel. Each entry's markup is made when the entry is first drawn and kept for this load of the
// list, so a keystroke in the search only picks entries, and opening the page makes only the first slice's.
function itemList(list, search, latest) {
  const listed = sliceList(list, {
    marker: html`<div class="item-master-more" data-more-rows aria-hidden="true"></div>`,
  });
  let entries = [];
  let byId = new Map();
  let markups = new Map();
  const markupOf = (entry) => {
    if (!markups.has(entry)) markups.set(entry, entryMarkup(entry, latest));
    return markups.get(entry);
  };
  return {
    load(loaded) {
      entries = loaded;
      byId = new Map(loaded.map((entry) => [String(entry.id), entry]));
      markups = new Map();
    },
    entry: (id) => byId.get(id),
    draw() {
      const shown = matchingItems(entries, search.value);
      if (shown.length > 0) return listed.show(shown, markupOf);
      const empty = search.value.trim() ? 'No matching items found.' : 'No items saved yet.';
      setMarkup(list, html`<p class="empty">${empty}</p>`);
    },
  };
}

// The form's two modes: adding, and editing the chosen entry, which stands out in the list, also when it
// is drawn later as the list grows.
function itemEditor(form, list, gst) {
  const submit = form.querySelector("button[type='submit']");
  const clear = document.getElementById('item-master-clear');
  const field = (name) => form.elements.namedItem(name);
  let editId = '';
  const markSelected = () => {
    for (const button of list.querySelectorAll('.item-master-list-entry'))
      button.classList.toggle('selected', button.dataset.itemId === editId);
  };
  new MutationObserver(markSelected).observe(list, { childList: true });
  const showMode = (id) => {
    editId = id;
    submit.textContent = id === '' ? 'Save Item' : 'Update Item';
    clear.hidden = id === '';
    markSelected();
  };
  const startNew = () => {
    form.reset();
    showMode('');
    field('name').focus();
  };
  clear.addEventListener('click', startNew);
  return {
    editId: () => editId,
    startNew,
    choose(entry) {
      field('name').value = entry.name;
      field('hsnCode').value = entry.hsnCode;
      field('gstRateBasisPoints').value = String(gst ? entry.gstRateBasisPoints : 0);
      field('saleRate').value = rupeeField(entry.saleRateMinor);
      field('serialNumbers').value = entry.serialNumbers.join('\n');
      showMode(String(entry.id));
      form.scrollIntoView({ behavior: 'smooth', block: 'start' });
    },
  };
}

const formValues = (form) =>
  Object.fromEntries(
    ['name', 'hsnCode', 'gstRateBasisPoints', 'saleRate', 'serialNumbers'].map((name) => [
      name,
      form.elements.namedItem(name).value,
    ]),
  );

// Saving: the entry, then the item list again, drawn with the search as it stands. The latest purchases
// stay those of the page's opening.
function saveOnSubmit(form, { gst, editor, items, reloads }) {
  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    const unlock = lockSubmit(form);
    if (!unlock) return;
    try {
      await api.saveItemMaster(itemMasterRequest(formValues(form), { gst, editId: editor.editId() }));
    } catch (error) {
      unlock();
      showNotice(String(error), 'error');
      return;
    }
    unlock();
    const ticket = reloads.next();
    try {
      const reloaded = await api.itemMaster();
      if (!ticket.current()) return;
      items.load(reloaded);
    } catch (error) {
      if (ticket.current()) showNotice(String(error), 'error');
      return;
    }
    editor.startNew();
    items.draw();
    showNotice('Item saved successfully.');
  });
}

// The item master: entries to add and edit, each with the rates of its latest purchase as they were when
// the page opened.
async function showItemMaster() {
  const showing = pageShowing();
  const loaded = await loadItemMaster();
  if (!loaded || !showing.current()) return;
  const latest = await latestPurchases(loaded.purchases);
  if (!showing.current()) return;
  const { gst } = loaded;

  renderShell(pageMarkup(gst));
  const form = document.getElementById('item-master-form');
  const list = document.getElementById('item-master-list');
  const search = document.getElementById('item-master-search');
  const items = itemList(list, search, latest);
  const editor = itemEditor(form, list, gst);
  items.load(loaded.entries);

  list.addEventListener('click', (event) => {
    const button = event.target.closest('.item-master-list-entry');
    const entry = button && items.entry(button.dataset.itemId);
    if (entry) editor.choose(entry);
  });
  search.addEventListener('input', () => items.draw());
  saveOnSubmit(form, { gst, editor, items, reloads: latestOnly(showing) });

  items.draw();
  form.elements.namedItem('name').focus();
}

registerScreen({
  pages: [
    {
      id: 'items',
      title: 'Item master',
      show: showItemMaster,
      dock: { icon: 'stock', label: 'Stock', order: 50 },
      tab: { group: 'Stock', label: 'Item master', order: 50 },
    },
  ],
});
