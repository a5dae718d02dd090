import { registerOpener } from '../../../app/openers.js';
import { registerScreen } from '../../../app/registry.js';
import { openJobDetail } from './open-job-detail.js';

// The job detail dialog with its edit and outsourcing forms, and the job card and WhatsApp previews it
// opens. It has no page of its own; Add sale's "Back to job" opens it by its opener.
registerScreen({
  install: () => registerOpener('job-detail', openJobDetail),
  overlays: [{ selector: '.print-preview-overlay' }, { selector: '.whatsapp-preview-overlay' }],
  // The print preview's Close button, and the edit form's ways back to the job, which leave what was typed.
  closeControls: ['#close-print', '#back-to-job', '#cancel-edit'],
  // Escape in the edit form goes back to the job's detail instead of closing the dialog.
  escape(overlay) {
    const backToJob = overlay.querySelector('#edit-job-form') && overlay.querySelector('#back-to-job');
    backToJob?.click();
    return Boolean(backToJob);
  },
});
