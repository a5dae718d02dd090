import { confirmAction } from './dialogs.js';

// Trade rows are the editable item lines of the sale, estimate and purchase forms: inputs whose kind is named
// by data-sale, data-purchase or data-estimate, a .trade-row-number and a .row-clear-button. The container
// holds the rows as its direct children.

const fieldKind = (field) => field.dataset.sale ?? field.dataset.purchase ?? field.dataset.estimate;

const moneyKinds = new Set(['price', 'rate', 'total', 'mrp', 'saleRate']);
const defaultOnlyKinds = new Set(['gstRate', 'discount']);

// Whether one field holds something the user entered, as opposed to a fresh row's defaults (quantity 1,
// amounts 0, a preset tax rate or discount).
function fieldHasData(field) {
  const value = field.value.trim();
  if (value === '' || field.readOnly || field.disabled) return false;
  const kind = fieldKind(field);
  if (defaultOnlyKinds.has(kind)) return false;
  if (kind === 'qty') return Number(value) !== 1;
  if (moneyKinds.has(kind)) return Number(value) !== 0;
  return true;
}

export function rowHasData(row) {
  return [...row.querySelectorAll('input, textarea')].some(fieldHasData);
}

export function renumberRows(container) {
  [...container.children].forEach((row, index) => {
    const position = String(index + 1);
    const number = row.querySelector('.trade-row-number');
    if (number) number.textContent = position;
    row.querySelector('.row-clear-button')?.setAttribute('aria-label', `Delete row ${position}`);
  });
}

// Wires a row's delete button; the row is the container's last child. A row with entered details is
// removed only after the user agrees.
export function attachRowDelete(row, container, recalculate) {
  const button = row.querySelector('.row-clear-button');
  if (!button) return;
  button.title = 'Delete row';
  button.setAttribute('aria-label', `Delete row ${container.children.length}`);
  button.addEventListener('click', async () => {
    if (button.disabled) return;
    button.disabled = true;
    try {
      if (rowHasData(row) && !(await confirmAction('Delete this row and its entered details?'))) return;
      row.remove();
      renumberRows(container);
      recalculate?.();
    } finally {
      button.disabled = false;
    }
  });
}
