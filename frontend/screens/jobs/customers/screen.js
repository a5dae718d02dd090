import './customers.css';
import { renderShell } from '../../../app/frame.js';
import { registerScreen } from '../../../app/registry.js';
import { api } from '../../../bridge/api.js';
import { showFormMessage } from '../../../ui/form-message.js';
import { html } from '../../../ui/markup.js';
import { lockSubmit } from '../../../ui/submit-lock.js';
import { newCustomerRequest } from '../request-builders.js';

const customerMarkup = html`<div class="form-layout customer-layout">
  <form id="customer-form" class="panel customer-form">
    <div class="customer-form-heading"><h2>Customer profile</h2><p>Add customer GST details only when applicable.</p></div>
    <div id="customer-message"></div>
    <div class="form-grid customer-grid">
      <label>Customer name*<input name="name" required></label>
      <label>Phone number*<input name="phone" required></label>
      <label>Email<input name="email" type="email"></label>
      <label>Address<input name="address"></label>
      <label>GSTIN<input name="gstin" placeholder="Optional"></label>
      <label>Place of supply / State<input name="placeOfSupply" placeholder="e.g. Kerala"></label>
    </div>
    <div class="actions customer-actions"><button type="submit" class="button">Save customer</button></div>
  </form>
  <aside class="panel tip">
    <h3>GST customer</h3>
    <p>Add a GSTIN and place of supply for GST invoices. Leave GSTIN empty for non-GST customers.</p>
  </aside>
</div>`;

// Records a customer outside a job intake. While the business bills without GST the GSTIN and place of
// supply are disabled (declared below) and so are not sent.
function showAddCustomer() {
  renderShell(customerMarkup);
  const form = document.getElementById('customer-form');
  const message = document.getElementById('customer-message');
  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    const unlock = lockSubmit(form);
    if (!unlock) return;
    try {
      const customer = await api.createCustomer(newCustomerRequest([...new FormData(form)]));
      showFormMessage(message, `${customer.name} saved successfully.`, 'success');
      form.reset();
    } catch (error) {
      showFormMessage(message, String(error));
    } finally {
      unlock();
    }
  });
}

registerScreen({
  pages: [
    {
      id: 'customers',
      title: 'Add customer',
      show: showAddCustomer,
      dock: { icon: 'customer', label: 'Add customer', order: 30 },
    },
  ],
  // A customer's GSTIN and place of supply mean something only when the business bills with GST.
  gstGated: [{ form: 'customer-form', fields: ['gstin', 'placeOfSupply'] }],
});
