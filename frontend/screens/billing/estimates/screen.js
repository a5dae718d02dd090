import { renderShell } from '../../../app/frame.js';
import { registerScreen } from '../../../app/registry.js';

// The Estimates page and its dialog. Drawn empty until its screen is built.
registerScreen({
  pages: [
    {
      id: 'estimates',
      title: 'Estimates',
      show: () => renderShell(''),
      tab: { group: 'Sales', label: 'Estimates', order: 42 },
    },
  ],
});
