import { gstinPattern } from '../../../domain/gstin-and-hsn.js';
import { html, setMarkup } from '../../../ui/markup.js';
import { showNotice } from '../../../ui/notices.js';

const gstinRule = new RegExp(`^${gstinPattern}$`);

// The Add new vendor dialog. A vendor exists only through its purchases, so nothing is sent: `onAdd` gets
// the name and GSTIN and the entry keeps them for the life of the page.
export function openVendorDialog({ gst, onAdd }) {
  document.activeElement?.blur?.();
  const backdrop = document.createElement('div');
  backdrop.className = 'modal-backdrop';
  const required = gst ? html` required` : '';
  const disabled = gst ? '' : html` disabled`;
  setMarkup(
    backdrop,
    html`<section class="job-modal vendor-modal" role="dialog" aria-label="Add new vendor">
  <div class="modal-header">
    <div><p class="eyebrow">PURCHASE</p><h2>Add new vendor</h2></div>
    <button type="button" class="icon-button" aria-label="Close">×</button>
  </div>
  <form id="new-vendor-form" class="modal-body" novalidate>
    <label>Vendor name*<input name="newVendorName" autocomplete="off" required></label>
    <label class="${gst ? '' : 'disabled-setting'}">${gst ? 'Vendor GSTIN*' : 'Vendor GSTIN'}<input name="newVendorGstin" placeholder="15 capital letters and numbers" maxlength="15" autocomplete="off"${required}${disabled}></label>
    <div class="modal-actions"><button type="submit" class="button">Add Vendor</button></div>
  </form>
</section>`,
  );
  const form = backdrop.querySelector('#new-vendor-form');
  const close = () => backdrop.remove();
  backdrop.querySelector('.icon-button').addEventListener('click', close);
  backdrop.addEventListener('click', (event) => {
    if (event.target === backdrop) close();
  });
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    const nameField = form.elements.namedItem('newVendorName');
    if (!nameField.reportValidity()) return;
    const name = nameField.value.trim();
    if (name === '') {
      nameField.value = '';
      nameField.reportValidity();
      return;
    }
    const gstin = gst ? form.elements.namedItem('newVendorGstin').value.trim().toUpperCase() : '';
    if (gst && !gstinRule.test(gstin)) {
      showNotice('Vendor GSTIN must contain exactly 15 capital letters and numbers.', 'error');
      return;
    }
    close();
    // The page under the dialog shows again once the frame sees it gone.
    setTimeout(() => onAdd(name, gstin), 0);
  });
  document.body.append(backdrop);
  // The frame moves the dialog into the view once it is in the page, which takes the focus away again.
  setTimeout(() => form.elements.namedItem('newVendorName').focus(), 0);
}
