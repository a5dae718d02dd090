// A test page that lists the invoices as a screen of the page would, with its refresher, so the dialogs
// can be opened over it; the dialogs are handed to the tests on window.billing.

import '../../../frontend/screens/index.js';
import { renderShell } from '../../../frontend/app/frame.js';
import { navigate } from '../../../frontend/app/navigation.js';
import { registerScreen } from '../../../frontend/app/registry.js';
import { state } from '../../../frontend/app/state.js';
import { api } from '../../../frontend/bridge/api.js';
import { html, setMarkup } from '../../../frontend/ui/markup.js';
import { openInvoiceDialog, setInvoiceEditor } from '../../../frontend/screens/billing/invoice/index.js';
import { openEstimateDialog } from '../../../frontend/screens/billing/estimates/estimate-dialog.js';

const edits = [];
window.billing = { edits, navigate, openEstimateDialog, openInvoiceDialog };

async function showInvoiceList() {
  renderShell(html`<ul id="fixture-invoices"></ul>`);
  const load = async () => {
    const invoices = await api.invoices();
    setMarkup(
      document.getElementById('fixture-invoices'),
      invoices.map((invoice) => html`<li>${invoice.invoiceNumber} ${invoice.paymentStatus}</li>`),
    );
  };
  state.pageRefresher = load;
  await load();
}

registerScreen({
  pages: [{ id: 'fixture-invoices', title: 'Invoice list', show: showInvoiceList }],
  install() {
    setInvoiceEditor((invoice, dialog) => {
      edits.push(invoice.invoiceNumber);
      dialog.remove();
    });
  },
});
