import './items.css';
import { renderShell } from '../../../app/frame.js';
import { registerScreen } from '../../../app/registry.js';
import { latestOnly, pageShowing } from '../../../app/stale-replies.js';
import { settingsMap } from '../../../app/state.js';
import { api } from '../../../bridge/api.js';
import { gstModeEnabled } from '../../../domain/gst-mode.js';
import { formatMoney, rupeeField } from '../../../domain/money.js';
import { html, setMarkup } from '../../../ui/markup.js';
import { sliceList } from '../slices.js';
import { showNotice } from '../../../ui/notices.js';
import { lockSubmit } from '../../../ui/submit-lock.js';
import { gstRateOptions, defaultGstRate } from '../gst-rates.js';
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

// The item master: entries to add and edit, each with the rates of its latest purchase as they were when
// the page opened.
export async function showItemMaster() {
  const showing = pageShowing();
  let gst;
  let entries;
  let purchases;
  try {
    gst = gstModeEnabled(settingsMap(await api.settings()));
    [entries, purchases] = await Promise.all([api.itemMaster(), api.purchases()]);
  } catch {
    return; // nothing is drawn
  }
  if (!showing.current()) return;
  const latest = latestPurchases(purchases);
  // Each entry's markup, made once per load of the list, so a keystroke in the search only picks entries.
  let drawnEntries = new Map();
  const byId = new Map();

  renderShell(pageMarkup(gst));
  const form = document.getElementById('item-master-form');
  const list = document.getElementById('item-master-list');
  const search = document.getElementById('item-master-search');
  const submit = form.querySelector("button[type='submit']");
  const clear = document.getElementById('item-master-clear');
  const reloads = latestOnly(showing);
  const listed = sliceList(list, {
    marker: html`<div class="item-master-more" data-more-rows aria-hidden="true"></div>`,
  });
  let editId = '';

  // The chosen entry stands out, also when it is drawn later as the list grows.
  const markSelected = () => {
    for (const button of list.querySelectorAll('.item-master-list-entry'))
      button.classList.toggle('selected', button.dataset.itemId === editId);
  };
  new MutationObserver(markSelected).observe(list, { childList: true });

  function drawList() {
    const filter = search.value.trim();
    const shown = matchingItems(entries, search.value);
    if (byId.size === 0) {
      drawnEntries = new Map(entries.map((entry) => [entry, entryMarkup(entry, latest)]));
      for (const entry of entries) byId.set(String(entry.id), entry);
    }
    if (shown.length === 0) {
      setMarkup(list, html`<p class="empty">${filter ? 'No matching items found.' : 'No items saved yet.'}</p>`);
      return;
    }
    listed.show(shown, (entry) => drawnEntries.get(entry));
  }

  function choose(entry) {
    const field = (name) => form.elements.namedItem(name);
    field('name').value = entry.name;
    field('hsnCode').value = entry.hsnCode;
    field('gstRateBasisPoints').value = String(gst ? entry.gstRateBasisPoints : 0);
    field('saleRate').value = rupeeField(entry.saleRateMinor);
    field('serialNumbers').value = entry.serialNumbers.join('\n');
    editId = String(entry.id);
    submit.textContent = 'Update Item';
    clear.hidden = false;
    markSelected();
    form.scrollIntoView({ behavior: 'smooth', block: 'start' });
  }

  function startNew() {
    form.reset();
    editId = '';
    submit.textContent = 'Save Item';
    clear.hidden = true;
    for (const button of list.querySelectorAll('.item-master-list-entry.selected')) button.classList.remove('selected');
    form.elements.namedItem('name').focus();
  }

  list.addEventListener('click', (event) => {
    const button = event.target.closest('.item-master-list-entry');
    const entry = button && byId.get(button.dataset.itemId);
    if (entry) choose(entry);
  });
  search.addEventListener('input', drawList);
  clear.addEventListener('click', startNew);

  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    const unlock = lockSubmit(form);
    if (!unlock) return;
    const values = Object.fromEntries(
      ['name', 'hsnCode', 'gstRateBasisPoints', 'saleRate', 'serialNumbers'].map((name) => [
        name,
        form.elements.namedItem(name).value,
      ]),
    );
    try {
      await api.saveItemMaster(itemMasterRequest(values, { gst, editId }));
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
      entries = reloaded;
      byId.clear();
    } catch (error) {
      if (ticket.current()) showNotice(String(error), 'error');
      return;
    }
    startNew();
    drawList();
    showNotice('Item saved successfully.');
  });

  drawList();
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
