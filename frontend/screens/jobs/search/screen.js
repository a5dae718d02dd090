import { renderShell } from '../../../app/frame.js';
import { registerScreen } from '../../../app/registry.js';

// Up to 100 jobs for a search term. Drawn empty until its screen is built.
registerScreen({
  pages: [
    {
      id: 'search',
      title: 'Search jobs',
      show: () => renderShell(''),
      dock: { icon: 'search', label: 'Search jobs', order: 80 },
      // The header's search form hands its term to this page's field and button.
      headerSearch: { input: 'search-input', button: 'search-button' },
      // After a save in a job dialog the same search runs again.
      refresh: { keep: ['search-input'], after: () => document.getElementById('search-button')?.click() },
    },
  ],
});
