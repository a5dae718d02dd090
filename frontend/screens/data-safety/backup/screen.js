import './backup.css';
import { provideBackupPanel } from '../../settings/settings-page/index.js';
import { backupPanel } from './backup-panel.js';

// The settings page's Backup sub-page shows this panel in its side column.
provideBackupPanel(backupPanel);
