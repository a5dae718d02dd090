import { renderShell } from '../../../app/frame.js';
import { switchPage } from '../../../app/navigation.js';
import { pageShowing } from '../../../app/stale-replies.js';
import { api } from '../../../bridge/api.js';
import { html, setMarkup } from '../../../ui/markup.js';
import { sliceList } from '../../../ui/slices.js';
import { drawPurchaseEntry } from './purchase-entry.js';
import { emptyRegisterMarkup, matchingEntries, registerEntry, registerRowMarkup } from './register-rows.js';

const registerMarkup = html`<div class="purchase-page purchase-register-page">
<section class="panel purchase-register-panel">
  <div class="panel-heading"><div><h2>Purchase register</h2><p>Latest purchases and input-tax details.</p></div><button type="button" class="button secondary" data-page="purchases">Add purchase</button></div>
  <div class="purchase-register-filters">
    <label>Vendor search<input id="vendor-search" type="search" placeholder="Type vendor name or GSTIN" autocomplete="off"></label>
    <label>Item search<input id="item-search" type="search" placeholder="Type item, HSN or serial number" autocomplete="off"></label>
  </div>
  <div class="table-wrap">
    <table class="purchase-register-table">
      <thead><tr><th>Date / Invoice</th><th>Vendor</th><th>Item / HSN / Serial</th><th>Taxable</th><th>GST</th><th>Total</th><th></th></tr></thead>
      <tbody id="purchase-list"></tbody>
    </table>
  </div>
</section>
</div>`;

const moreMarker = html`<tr class="purchase-list-more" data-more-rows aria-hidden="true"><td colspan="7"></td></tr>`;

// Every purchase, newest first, with its input tax; a filter narrows the list without reloading it.
export async function drawPurchaseRegister() {
  const showing = pageShowing();
  renderShell(registerMarkup);
  const body = document.getElementById('purchase-list');
  const vendorSearch = document.getElementById('vendor-search');
  const itemSearch = document.getElementById('item-search');

  let purchases;
  try {
    purchases = await api.purchases();
  } catch {
    return; // an empty table, and filters that have nothing to filter
  }
  if (!showing.current()) return;
  if (purchases.length === 0) {
    setMarkup(body, emptyRegisterMarkup);
    return;
  }

  const entries = purchases.map(registerEntry);
  const byId = new Map(purchases.map((purchase) => [String(purchase.id), purchase]));
  const rows = sliceList(body, { marker: moreMarker });
  // A row's markup is made the first time it is drawn and kept for the next filter.
  const rowOf = (entry) => (entry.markup ??= registerRowMarkup(entry.purchase));

  const filter = () => rows.show(matchingEntries(entries, vendorSearch.value, itemSearch.value), rowOf);
  vendorSearch.addEventListener('input', filter);
  itemSearch.addEventListener('input', filter);
  body.addEventListener('click', (event) => {
    const button = event.target.closest('[data-edit-purchase]');
    const purchase = button && byId.get(button.dataset.editPurchase);
    if (purchase) switchPage('purchases', () => drawPurchaseEntry(purchase));
  });
  filter();
}
