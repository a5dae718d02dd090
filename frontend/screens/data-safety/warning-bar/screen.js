import { registerScreen } from '../../../app/registry.js';
import { hasShellBridge, listen } from '../../../bridge/bridge.js';
import { showStandingNotice } from '../../../ui/notices.js';

const dataSafetyWarningEvent = 'zarn-data-safety-warning';

// Shows every data-safety warning of the back end over whatever page is on show; a new warning replaces the
// previous one. Outside the desktop shell there is nothing to listen to.
function dataSafetyWarningBar() {
  if (!hasShellBridge()) return;
  listen(dataSafetyWarningEvent, (event) => showStandingNotice('data-safety-warning', event.payload)).catch(() => {});
}

registerScreen({ install: dataSafetyWarningBar });
