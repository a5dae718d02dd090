import { renderShell } from '../../../app/frame.js';
import { registerScreen } from '../../../app/registry.js';

// The Invoices page with its job finder and the Create billing document dialog. Drawn empty until its
// screen is built.
registerScreen({
  pages: [
    {
      id: 'billing',
      title: 'Invoices',
      show: () => renderShell(''),
      tab: { group: 'Sales', label: 'Invoices', order: 41 },
    },
  ],
  // The dialog's tax rate and document type follow the GST mode.
  gstGated: [{ form: 'invoice-form', fields: ['taxRate'], documentType: 'documentType' }],
});
