import './styles/index.css';
import './styles/account.css';
import { installEscapeKey } from './shell/escape-key.js';
import { installGstGating } from './shell/gst-gating.js';
import { installInputRules } from './shell/input-rules.js';
import { installWorkspacePanels } from './shell/panels.js';
import { installPrintHandOff } from './shell/print-hand-off.js';
import { startUp } from './shell/startup.js';
import { dataSafetyWarningBar } from './screens/data-safety/warning-bar.js';

// No browser context menu anywhere in the application.
document.addEventListener('contextmenu', (event) => event.preventDefault());

installWorkspacePanels();
installPrintHandOff();
installEscapeKey();
installInputRules();
installGstGating();
dataSafetyWarningBar();

startUp();
