import { pageFunction } from './navigation.js';
import { showNotice } from './notices.js';
import { state } from './state.js';

// The filter fields each refreshable job page keeps across a refresh.
const keptFields = {
  dashboard: ['dashboard-job-search', 'dashboard-status-filter'],
  search: ['search-input'],
};

// Shows what a dialog has just saved on the page behind it. Never throws: a failure becomes a notice.
export async function refreshCurrentPage() {
  try {
    if (state.pageRefresher) {
      await state.pageRefresher();
      return;
    }
    const page = state.currentPage;
    if (!Object.hasOwn(keptFields, page)) return;
    const values = keptFields[page].map((id) => [id, document.getElementById(id)?.value ?? '']);
    const rendered = pageFunction(page)();
    if (page === 'dashboard') await rendered;
    for (const [id, value] of values) {
      const field = document.getElementById(id);
      if (!field) continue;
      field.value = value;
      field.dispatchEvent(new Event('input', { bubbles: true }));
      field.dispatchEvent(new Event('change', { bubbles: true }));
    }
    if (page === 'search') document.getElementById('search-button')?.click();
  } catch (error) {
    showNotice(`Saved, but the page could not refresh: ${errorText(error)}`, 'error');
  }
}

const errorText = (error) => (error instanceof Error ? error.message : String(error));
