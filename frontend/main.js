import { startReplies } from './app/start-requests.js';
import './styles/index.css';
import './screens/index.js';
import { installEscapeKey } from './app/escape-key.js';
import { installGstGating } from './app/gst-gating.js';
import { installWorkspacePanels } from './app/panels.js';
import { installScreens } from './app/registry.js';
import { startUp } from './app/startup.js';
import { showLogin } from './screens/account/login/screen.js';
import { showRegistration } from './screens/account/registration/screen.js';
import { installInputRules } from './ui/gstin-and-hsn-fields.js';
import { installPrintHandOff } from './print/index.js';

// No browser context menu anywhere in the application.
document.addEventListener('contextmenu', (event) => event.preventDefault());

installWorkspacePanels();
installPrintHandOff();
installEscapeKey();
installInputRules();
installGstGating();
installScreens();

startUp({ showRegistration, showLogin }, startReplies);
