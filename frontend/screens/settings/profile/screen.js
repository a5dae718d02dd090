import './profile.css';
import { provideProfileSections } from '../settings-page/sections.js';
import { businessLogoEditor } from './business-logo-editor.js';
import { loginPasswordSection } from './login-password-section.js';
import { addProfileFields } from './profile-sections.js';

// The Business Profile sections of the settings page: the fields fill the grid on the profile sub-page;
// the logo editor shows there and on the Print sub-page.
export function profileSections(host) {
  const logoEditor = businessLogoEditor(host.logo);
  if (host.pageId !== 'settings') return { logoEditor };
  addProfileFields(host);
  return { logoEditor, loginSection: loginPasswordSection(host.settings) };
}

provideProfileSections(profileSections);
