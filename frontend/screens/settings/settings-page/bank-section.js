// The Bank sub-page's grid: the bank account, the UPI ID and the payment QR code with where it shows.
// Nothing here is stored until "Save settings".

import { imageSource } from '../../../domain/image-source.js';
import { html, setMarkup } from '../../../ui/markup.js';
import { showNotice } from '../../../ui/notices.js';
import { qrFileType, withImageType } from './settings-rules.js';

const hiddenUnless = (shown) => (shown ? '' : html` hidden`);

export function bankSectionMarkup(settings, field) {
  const upi = settings.business_upi_id ?? '';
  const qrShown = imageSource(settings.payment_qr_code) !== '';
  const onInvoices = settings.payment_qr_on_invoice !== 'false' ? html` checked` : '';
  const onJobCards = settings.payment_qr_on_job_card === 'true' ? html` checked` : '';
  return html`<div class="bank-grid" id="bank-settings">
    <div class="bank-intro"><h3>Payment QR Code</h3><p>Upload one QR image and choose whether it appears on invoices, job cards, or both.</p></div>
    ${field('Bank Name', 'bank_name')}${field('A/C No', 'bank_account_number')}
    ${field('IFSC Code', 'bank_ifsc')}${field('Account Name', 'bank_account_name')}
    <div class="bank-actions">
      <button type="button" class="button secondary" id="add-upi-id">Add UPI ID</button>
      <button type="button" class="button" id="add-payment-qr">Choose Payment QR Image</button>
    </div>
    <label class="upi-field"${hiddenUnless(upi !== '')}>UPI ID<input name="business_upi_id" placeholder="yourname@bank" value="${upi}"></label>
    <div class="qr-field"${hiddenUnless(qrShown)}>
      <input type="file" id="payment-qr-file" accept="image/png,image/jpeg,image/webp,.png,.jpg,.jpeg,.webp" hidden>
      <div class="qr-preview" id="payment-qr-preview"></div>
      <div class="qr-options">
        <label class="check-setting"><input type="checkbox" id="payment-qr-on-invoice"${onInvoices}> Show on invoices</label>
        <label class="check-setting"><input type="checkbox" id="payment-qr-on-job-card"${onJobCards}> Show on job cards</label>
        <button type="button" class="link-button" id="remove-payment-qr">Remove QR Code</button>
      </div>
    </div>
  </div>`;
}

// Binds the grid to the page's QR value: `qr.value()`, `qr.change(dataUrl or '')`.
export function attachBankSection(grid, qr) {
  const upiField = grid.querySelector('.upi-field');
  const qrField = grid.querySelector('.qr-field');
  const fileInput = grid.querySelector('#payment-qr-file');
  const preview = grid.querySelector('#payment-qr-preview');
  const showPreview = () => {
    const source = imageSource(qr.value());
    setMarkup(preview, source ? html`<img src="${source}" alt="Payment QR code preview">` : 'No QR code selected');
  };
  showPreview();

  grid.querySelector('#add-upi-id').addEventListener('click', () => {
    upiField.hidden = false;
    upiField.querySelector('input').focus();
  });
  grid.querySelector('#add-payment-qr').addEventListener('click', () => {
    qrField.hidden = false;
    fileInput.click();
  });
  grid.querySelector('#remove-payment-qr').addEventListener('click', () => {
    qr.change('');
    qrField.hidden = true;
    showPreview();
  });

  // Reads finish in any order; only the newest choice may become the QR code.
  let latestRead = 0;
  fileInput.addEventListener('change', () => {
    const file = fileInput.files?.[0];
    fileInput.value = '';
    if (!file) return;
    const read = ++latestRead;
    const chosen = qrFileType(file);
    if (chosen.error) {
      showNotice(chosen.error, 'error');
      return;
    }
    const reader = new FileReader();
    reader.addEventListener('load', () => {
      if (read !== latestRead) return;
      qr.change(withImageType(reader.result, chosen.type));
      showPreview();
    });
    reader.addEventListener('error', () => showNotice('Could not read the selected QR image.', 'error'));
    reader.readAsDataURL(file);
  });
}

// The two places the QR code may show, as the save stores them.
export const qrPlacements = (grid) => [
  { key: 'payment_qr_on_invoice', value: String(grid.querySelector('#payment-qr-on-invoice').checked) },
  { key: 'payment_qr_on_job_card', value: String(grid.querySelector('#payment-qr-on-job-card').checked) },
];
