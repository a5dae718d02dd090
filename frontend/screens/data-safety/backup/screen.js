import './backup.css';
import { registerOpener } from '../../../app/openers.js';
import { registerScreen } from '../../../app/registry.js';
import { backupPanel } from './backup-panel.js';

// The settings page's Backup sub-page shows this panel in its side column.
registerScreen({ install: () => registerOpener('backup-panel', backupPanel) });
