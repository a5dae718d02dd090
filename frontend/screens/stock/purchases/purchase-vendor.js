// The purchase entry's vendor: the names of earlier purchases' vendors offered as the name is typed, a known
// vendor's GSTIN filled in, and a new vendor added through its dialog for the life of the page.

import { html, setMarkup } from '../../../ui/markup.js';
import { openVendorDialog } from './vendor-dialog.js';

// vendors: a Map of vendor name to GSTIN, which a new vendor joins.
export function bindVendor(form, vendors, gst) {
  const vendorName = form.elements.namedItem('vendorName');
  const vendorGstin = form.elements.namedItem('vendorGstin');
  const drawVendors = () =>
    setMarkup(
      document.getElementById('purchase-vendor-list'),
      [...vendors.keys()].map((name) => html`<option value="${name}"></option>`),
    );
  drawVendors();
  vendorName.addEventListener('input', () => {
    const name = vendorName.value.trim();
    if (vendors.has(name) && !vendorGstin.disabled) vendorGstin.value = vendors.get(name);
  });
  document.getElementById('add-purchase-vendor').addEventListener('click', () =>
    openVendorDialog({
      gst,
      onAdd(name, gstin) {
        vendors.set(name, gstin);
        drawVendors();
        vendorName.value = name;
        if (!vendorGstin.disabled) vendorGstin.value = gstin;
        vendorName.focus();
      },
    }),
  );
}
