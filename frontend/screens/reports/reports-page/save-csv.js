import { api } from '../../../bridge/api.js';
import { showNotice } from '../../../ui/notices.js';
import { csvText } from './csv.js';

const errorText = (error) => (error instanceof Error ? error.message : String(error));

// Hands a report's rows (header first) to the save window as CSV text. The user's cancel shows nothing.
export async function saveCsv(filename, rows) {
  try {
    const savedPath = await api.exportCsv(filename, csvText(rows));
    if (savedPath !== null && savedPath !== undefined) showNotice(`CSV saved: ${savedPath}`);
  } catch (error) {
    showNotice(errorText(error), 'error');
  }
}
