import { renderShell } from '../../../app/frame.js';
import { registerScreen } from '../../../app/registry.js';

// The purchase entry and the purchase register, which switch between each other; both light the one dock
// button. Drawn empty until their screens are built.
registerScreen({
  pages: [
    {
      id: 'purchases',
      title: 'Add purchase',
      show: () => renderShell(''),
      dock: { icon: 'invoice', label: 'Purchases', order: 60, lights: ['purchase-register'] },
    },
    { id: 'purchase-register', title: 'Purchase register', show: () => renderShell('') },
  ],
});
