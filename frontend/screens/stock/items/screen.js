import { renderShell } from '../../../app/frame.js';
import { registerScreen } from '../../../app/registry.js';

// The item master. Drawn empty until its screen is built.
registerScreen({
  pages: [
    {
      id: 'items',
      title: 'Item master',
      show: () => renderShell(''),
      dock: { icon: 'stock', label: 'Stock', order: 50 },
      tab: { group: 'Stock', label: 'Item master', order: 50 },
    },
  ],
});
