import './add-sale.css';
import { registerScreen } from '../../../app/registry.js';
import { setInvoiceEditor } from '../invoice/index.js';
import { editInvoice } from './open-add-sale.js';
import { showDirectSale } from './sale-page.js';

// A direct sale, the sale of a job, or the edit of an invoice's items.
registerScreen({
  pages: [
    {
      id: 'add-sale',
      title: 'Add sale',
      show: showDirectSale,
      dock: { icon: 'sale', label: 'Sales', order: 40 },
      tab: { group: 'Sales', label: 'Add sales', order: 40 },
    },
  ],
  // The invoice edit's way back.
  closeControls: ["[aria-label='Back to invoice']"],
  install: () => setInvoiceEditor(editInvoice),
});
