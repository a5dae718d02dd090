import { renderShell } from '../../../app/frame.js';
import { registerScreen } from '../../../app/registry.js';

// A direct sale, or the edit of an invoice's items. Drawn empty until its screen is built.
registerScreen({
  pages: [
    {
      id: 'add-sale',
      title: 'Add sale',
      show: () => renderShell(''),
      dock: { icon: 'sale', label: 'Sales', order: 40 },
      tab: { group: 'Sales', label: 'Add sales', order: 40 },
    },
  ],
  // The invoice edit's way back.
  closeControls: ["[aria-label='Back to invoice']"],
});
