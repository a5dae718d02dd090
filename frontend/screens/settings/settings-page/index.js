// What the settings page offers the other areas' screens: the hooks through which they fill its sub-pages
// (the Business Profile's sections, the Backup panel).
export { provideBackupPanel, provideProfileSections } from './sections.js';
