import './serial-picker.css';
import { overLimitMessage, serialLimit, serialRefusal, splitSerialNumbers } from '../domain/serial-numbers.js';

// The serial-number control of one trade row (see index.js for the interface). The row's serial field stays
// the record: the control keeps it equal to its added list, one serial number per line.

const addedPrefix = 'added:';

function element(tag, attributes = {}, text = '') {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, value);
  if (text) node.textContent = text;
  return node;
}

function option(value, text) {
  const node = document.createElement('option');
  node.value = value;
  node.textContent = text;
  return node;
}

function hideField(field) {
  if (field instanceof HTMLInputElement) field.type = 'hidden';
  else field.hidden = true;
}

function saleHeading(count) {
  if (count === 0) return 'Select serial number';
  if (count === 1) return 'Added serial number';
  return `Added serial numbers (${count})`;
}

// The control's elements, placed after the row's serial field: a text input on purchase rows (the user
// types serial numbers), the select of added (and, on sale rows, available) numbers, Add and Remove.
function buildControl(sale) {
  const control = element('div', {
    class: sale ? 'trade-serial-control' : 'trade-serial-control purchase-serial-entry-control',
  });
  const entry = element('div', { class: 'trade-serial-entry' });
  const input = sale
    ? null
    : element('input', {
        type: 'text',
        'aria-label': 'Purchase serial number',
        placeholder: 'Serial number',
        autocomplete: 'off',
      });
  const select = element('select', { 'aria-label': sale ? 'Available serial number' : 'Added serial numbers' });
  const addButton = sale
    ? element('button', { type: 'button', class: 'button secondary trade-serial-add', 'aria-label': '+ Add' }, '+ Add')
    : element(
        'button',
        { type: 'button', class: 'button secondary trade-serial-add', 'aria-label': 'Add serial number' },
        '+',
      );
  const removeButton = element(
    'button',
    {
      type: 'button',
      class: 'button secondary trade-serial-remove',
      'aria-label': 'Remove selected serial number',
      title: 'Remove selected serial number',
    },
    '×',
  );
  entry.append(...[input, select, addButton, removeButton].filter(Boolean));
  control.append(entry);
  return { control, input, select, addButton, removeButton };
}

// The select's options: a heading, the added numbers (as "added:<index>"), and on sale rows the available
// numbers not added yet, each in its group.
function serialOptions(sale, added, choices) {
  const first = option('', sale ? saleHeading(added.length) : '');
  if (!sale) first.hidden = true;
  const addedOptions = added.map((serial, index) => option(`${addedPrefix}${index}`, serial));
  if (!sale) return [first, ...addedOptions];
  const nodes = [first];
  if (addedOptions.length) {
    const group = element('optgroup', { label: 'Added serial numbers' });
    group.append(...addedOptions);
    nodes.push(group);
  }
  const available = choices.filter((choice) => !added.includes(choice));
  if (available.length) {
    const group = element('optgroup', { label: 'Available serial numbers' });
    group.append(...available.map((choice) => option(choice, choice)));
    nodes.push(group);
  }
  return nodes;
}

// One picker's state and elements: { row, sale, serialField, quantityField, control parts, added, choices }.
const limit = (picker) => serialLimit(picker.quantityField?.value);
const addedSelected = (picker) => picker.select.value.startsWith(addedPrefix);

function applyLimit(picker) {
  const message = picker.added.length > limit(picker) ? overLimitMessage : '';
  for (const field of [picker.select, picker.input].filter(Boolean)) field.setCustomValidity(message);
}

function updateButtons(picker) {
  const { addButton, removeButton, sale, select } = picker;
  addButton.disabled = picker.added.length >= limit(picker) || (sale && (addedSelected(picker) || select.value === ''));
  const removable = addedSelected(picker);
  removeButton.hidden = !removable;
  removeButton.disabled = !removable;
}

function draw(picker) {
  const { added, sale, select } = picker;
  picker.serialField.value = added.join('\n');
  const previous = select.value;
  select.replaceChildren(...serialOptions(sale, added, picker.choices));
  select.hidden = !sale && added.length === 0;

  const kept = previous !== '' && [...select.options].some((candidate) => candidate.value === previous);
  if (kept) select.value = previous;
  else select.value = added.length ? `${addedPrefix}${added.length - 1}` : '';
  applyLimit(picker);
  updateButtons(picker);
}

function add(picker) {
  const { input, sale, select } = picker;
  if (sale && addedSelected(picker)) return;
  const field = sale ? select : input;
  const candidate = field.value.trim();
  if (candidate === '') return;
  const refusal = serialRefusal(picker.added, candidate, limit(picker));
  if (refusal) {
    field.setCustomValidity(refusal);
    field.reportValidity();
    return;
  }
  // Before the number joins the list, so the row's handlers still see the earlier serial field.
  picker.row.dispatchEvent(new CustomEvent('trade-serial-add', { detail: candidate }));
  picker.added = [...picker.added, candidate];
  if (input) input.value = '';
  draw(picker);
  select.value = sale ? `${addedPrefix}${picker.added.length - 1}` : '';
  updateButtons(picker);
  input?.focus();
}

function remove(picker) {
  if (!addedSelected(picker)) return;
  const index = Number(picker.select.value.slice(addedPrefix.length));
  picker.added = picker.added.filter((_, position) => position !== index);
  picker.select.value = '';
  draw(picker);
  if (picker.added.length === 0) picker.row.dispatchEvent(new Event('trade-serial-empty'));
}

function bindPicker(picker) {
  const { input, select } = picker;
  picker.addButton.addEventListener('click', () => add(picker));
  picker.removeButton.addEventListener('click', () => remove(picker));
  picker.row.addEventListener('trade-serial-commit', () => add(picker));
  select.addEventListener('change', () => {
    select.setCustomValidity('');
    applyLimit(picker);
    updateButtons(picker);
  });
  input?.addEventListener('input', () => {
    input.setCustomValidity('');
    applyLimit(picker);
  });
  input?.addEventListener('keydown', (event) => {
    if (event.key !== 'Enter') return;
    event.preventDefault();
    add(picker);
  });
  picker.quantityField?.addEventListener('input', () => draw(picker));
}

export function attachSerialPicker(row, prefix) {
  const sale = prefix === 'sale';
  const serialField = row.querySelector(`[data-${prefix}='serial']`);
  const quantityField = row.querySelector(`[data-${prefix}='qty']`);
  hideField(serialField);
  const parts = buildControl(sale);
  serialField.after(parts.control);
  const picker = {
    row,
    sale,
    serialField,
    quantityField,
    ...parts,
    added: splitSerialNumbers(serialField.value),
    choices: [],
  };
  bindPicker(picker);
  draw(picker);
  return {
    choices(list) {
      picker.choices = [...new Set(list)];
      draw(picker);
    },
    set(stockItem, serialNumbers = []) {
      picker.choices = stockItem ? [...stockItem.availableSerialNumbers] : [];
      picker.added = [...serialNumbers];
      draw(picker);
    },
    clear() {
      picker.choices = [];
      picker.added = [];
      draw(picker);
    },
  };
}
