import './styles/app.css';
import './styles/account.css';
import { startUp } from './shell/startup.js';
import { dataSafetyWarningBar } from './screens/data-safety/warning-bar.js';

// No browser context menu anywhere in the application.
document.addEventListener('contextmenu', (event) => event.preventDefault());

dataSafetyWarningBar();

startUp();
