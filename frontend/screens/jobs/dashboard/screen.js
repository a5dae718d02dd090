import { renderShell } from '../../../app/frame.js';
import { registerScreen } from '../../../app/registry.js';

// The day's figures and the newest jobs: the first page after start-up. Drawn empty until its screen is
// built.
registerScreen({
  pages: [
    {
      id: 'dashboard',
      title: 'Dashboard',
      show: () => renderShell(''),
      dock: { icon: 'home', label: 'Dashboard', order: 10 },
      // After a save in a job dialog the dashboard is drawn again with its filter as the user left it.
      refresh: { keep: ['dashboard-job-search', 'dashboard-status-filter'] },
    },
  ],
});
