// On a narrow screen the table header is hidden and each cell shows its column's title above its value.
// The titles are copied into data-label whenever the tables under `page` change; attribute changes are not
// watched, so writing the labels does not wake the observer again.

const fallbackLabel = 'Action';

function labelTable(table) {
  const labels = [...table.querySelectorAll('thead th')].map((cell) => cell.textContent.trim() || fallbackLabel);
  for (const row of table.querySelectorAll('tbody tr')) {
    if (row.querySelector('[colspan]')) continue;
    [...row.cells].forEach((cell, index) => {
      const label = labels[index] ?? fallbackLabel;
      if (cell.dataset.label !== label) cell.dataset.label = label;
    });
  }
}

export function labelCellsOnChange(page, tablesArea) {
  const observer = new MutationObserver(() => {
    if (!page.isConnected) return observer.disconnect();
    for (const table of tablesArea.querySelectorAll('table')) labelTable(table);
  });
  observer.observe(page, { childList: true, subtree: true });
}
