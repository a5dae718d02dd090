import { registerOpener } from '../../../app/openers.js';
import { registerScreen } from '../../../app/registry.js';
import { openInvoiceDialog } from './invoice-dialog.js';

// The invoice dialog has no page of its own: the billing screens open it through index.js, the job dialog by
// its opener.
registerScreen({ install: () => registerOpener('invoice', openInvoiceDialog) });
