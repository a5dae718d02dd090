// The customer of a sale: the fields that name them, and a direct sale's fields filled from a known customer.

import { nameKey } from '../../../domain/names.js';
import { html, setMarkup } from '../../../ui/markup.js';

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
    const chosen = nameKey(customerField('customerName').value);
    const match = customers.find((customer) => nameKey(customer.name) === chosen);
    if (!match || !direct) return;
    customerField('phone').value = match.phone;
    customerField('address').value = match.address ?? '';
  });
}
