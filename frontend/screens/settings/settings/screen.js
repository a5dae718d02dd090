import { renderShell } from '../../../app/frame.js';
import { registerScreen } from '../../../app/registry.js';

// One settings page with four sub-pages, each its own page id, all drawn by one function. Drawn empty until
// its screen is built.
const showSettings = () => renderShell('');

registerScreen({
  pages: [
    {
      id: 'settings',
      title: 'Business profile',
      show: showSettings,
      dock: { icon: 'settings', label: 'Settings', order: 90 },
      tab: { group: 'Settings', label: 'Profile', order: 90 },
    },
    {
      id: 'settings-print',
      title: 'Print setup',
      show: showSettings,
      tab: { group: 'Settings', label: 'Print', order: 91 },
    },
    {
      id: 'settings-backup',
      title: 'Backup & restore',
      show: showSettings,
      tab: { group: 'Settings', label: 'Backup', order: 92 },
    },
    {
      id: 'settings-bank',
      title: 'Bank details',
      show: showSettings,
      tab: { group: 'Settings', label: 'Bank', order: 93 },
    },
  ],
  // The custom template preview stays open under Escape.
  overlays: [{ selector: '.template-preview-overlay', escape: false }],
});
