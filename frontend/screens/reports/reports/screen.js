import { renderShell } from '../../../app/frame.js';
import { registerScreen } from '../../../app/registry.js';

// The reports in four tabs, which the page binds itself. Drawn empty until its screen is built.
registerScreen({
  pages: [
    {
      id: 'reports',
      title: 'Reports',
      show: () => renderShell(''),
      dock: { icon: 'reports', label: 'Reports', order: 70 },
      sectionTabs: {
        label: 'Report sections',
        className: 'report-tabs',
        data: 'report',
        tabs: [
          { key: 'customers', label: 'Customers' },
          { key: 'service', label: 'Service' },
          { key: 'outsource', label: 'Outsourced work' },
          { key: 'gst', label: 'Purchase & sales' },
        ],
      },
    },
  ],
});
