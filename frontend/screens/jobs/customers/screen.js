import { renderShell } from '../../../app/frame.js';
import { registerScreen } from '../../../app/registry.js';

// The Add customer page. Drawn empty until its screen is built.
registerScreen({
  pages: [
    {
      id: 'customers',
      title: 'Add customer',
      show: () => renderShell(''),
      dock: { icon: 'customer', label: 'Add customer', order: 30 },
    },
  ],
  // A customer's GSTIN and place of supply mean something only when the business bills with GST.
  gstGated: [{ form: 'customer-form', fields: ['gstin', 'placeOfSupply'] }],
});
