import { renderShell } from '../../../app/frame.js';
import { registerScreen } from '../../../app/registry.js';

// The intake of a device as a new job card. Drawn empty until its screen is built.
registerScreen({
  pages: [
    {
      id: 'new-job',
      title: 'New service job',
      show: () => renderShell(''),
      dock: { icon: 'plus', label: 'New job', order: 20 },
    },
  ],
});
