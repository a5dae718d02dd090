import { registerOpener } from '../../../app/openers.js';
import { registerScreen } from '../../../app/registry.js';
import { openServiceSourceDialog } from './open-service-source.js';

// The service source dialog has no page of its own: the Reports page opens it from a row of the service report.
registerScreen({ install: () => registerOpener('service-source', openServiceSourceDialog) });
