// The shop's settings as a map from key to value for a printout or message drawn from them; null once a
// failed read has shown its notice, so nothing opens half-drawn.

import { settingsMap } from '../../app/state.js';
import { api } from '../../bridge/api.js';
import { showNotice } from '../../ui/notices.js';
import { errorText } from './job-detail/busy.js';

export async function settingsOrNotice() {
  try {
    return settingsMap(await api.settings());
  } catch (error) {
    showNotice(errorText(error), 'error');
    return null;
  }
}
