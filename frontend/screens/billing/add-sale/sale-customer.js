// The customer of a sale: the fields that name them, and a direct sale's fields filled from a known customer.

import { html, setMarkup } from '../../../ui/markup.js';
import { lower } from './names.js';

export const customerNames = ['customerName', 'phone', 'address'];

export function customerOf(form) {
  return Object.fromEntries(customerNames.map((name) => [name, form.elements.namedItem(name).value]));
}

// A known customer's name fills the phone and address of a direct sale.
export function bindCustomers(form, customers, direct) {
  setMarkup(
    document.getElementById('direct-sale-customers'),
    customers.map((customer) => html`<option value="${customer.name}" label="${customer.phone}"></option>`),
  );
  const customerField = (name) => form.elements.namedItem(name);
  customerField('customerName').addEventListener('change', () => {
    const chosen = lower(customerField('customerName').value);
    const match = customers.find((customer) => lower(customer.name) === chosen);
    if (!match || !direct) return;
    customerField('phone').value = match.phone;
    customerField('address').value = match.address ?? '';
  });
}
