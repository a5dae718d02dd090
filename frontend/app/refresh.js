import { showNotice } from '../ui/notices.js';
import { pageFunction } from './navigation.js';
import { pageEntry } from './registry.js';
import { startDrawing } from './stale-replies.js';
import { state } from './state.js';

// Shows what a dialog has just saved on the page behind it: the page's own refresher when it registered one,
// else a page that declared `refresh` is drawn again with the values of its kept fields put back; other
// pages are left as they are. Never throws: a failure becomes a notice.
export async function refreshCurrentPage() {
  try {
    if (state.pageRefresher) {
      await state.pageRefresher();
      return;
    }
    const pageId = state.currentPage;
    const refresh = pageEntry(pageId)?.refresh;
    if (!refresh) return;
    const kept = (refresh.keep ?? []).map((id) => [id, document.getElementById(id)?.value ?? '']);
    startDrawing();
    await pageFunction(pageId)();
    for (const [id, value] of kept) {
      const field = document.getElementById(id);
      if (!field) continue;
      field.value = value;
      field.dispatchEvent(new Event('input', { bubbles: true }));
      field.dispatchEvent(new Event('change', { bubbles: true }));
    }
    refresh.after?.();
  } catch (error) {
    showNotice(`Saved, but the page could not refresh: ${errorText(error)}`, 'error');
  }
}

const errorText = (error) => (error instanceof Error ? error.message : String(error));
