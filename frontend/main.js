import './styles/index.css';
import './screens/index.js';
import { installScreens } from './app/registry.js';
import { startUp } from './app/startup.js';
import { showLogin } from './screens/account/login/screen.js';
import { showRegistration } from './screens/account/registration/screen.js';
import { installEscapeKey } from './ui/escape-key.js';
import { installGstGating } from './ui/gst-gating.js';
import { installInputRules } from './ui/input-rules.js';
import { installWorkspacePanels } from './ui/panels.js';
import { installPrintHandOff } from './print/print-hand-off.js';

// No browser context menu anywhere in the application.
document.addEventListener('contextmenu', (event) => event.preventDefault());

installWorkspacePanels();
installPrintHandOff();
installEscapeKey();
installInputRules();
installGstGating();
installScreens();

startUp({ showRegistration, showLogin });
