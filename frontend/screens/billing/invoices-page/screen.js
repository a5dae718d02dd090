import './billing.css';
import { registerScreen } from '../../../app/registry.js';
import { showBilling } from './billing-page.js';

// The Invoices page with its job finder and the Create billing document dialog.
registerScreen({
  pages: [
    {
      id: 'billing',
      title: 'Invoices',
      show: showBilling,
      tab: { group: 'Sales', label: 'Invoices', order: 41 },
    },
  ],
  // The dialog's tax rate and document type follow the GST mode.
  gstGated: [{ form: 'invoice-form', fields: ['taxRate'], documentType: 'documentType' }],
});
