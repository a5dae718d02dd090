import './add-sale.css';
import { registerOpener } from '../../../app/openers.js';
import { registerScreen } from '../../../app/registry.js';
import { setInvoiceEditor } from '../invoice/index.js';
import { editInvoice, openAddSaleForJob, openOutsourceInvoiceReview } from './open-add-sale.js';
import { showDirectSale } from './sale-page.js';

function install() {
  setInvoiceEditor(editInvoice);
  registerOpener('sale-for-job', openAddSaleForJob);
  registerOpener('outsource-review', openOutsourceInvoiceReview);
}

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
  install,
});
