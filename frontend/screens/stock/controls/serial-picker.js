import { overLimitMessage, serialLimit, serialRefusal, splitSerialNumbers } from './serial-numbers.js';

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

export function attachSerialPicker(row, prefix) {
  const sale = prefix === 'sale';
  const serialField = row.querySelector(`[data-${prefix}='serial']`);
  const quantityField = row.querySelector(`[data-${prefix}='qty']`);
  hideField(serialField);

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
  serialField.after(control);

  let added = splitSerialNumbers(serialField.value);
  let choices = [];

  const limit = () => serialLimit(quantityField?.value);
  const addedSelected = () => select.value.startsWith(addedPrefix);
  const messageFields = () => [select, input].filter(Boolean);

  function applyLimit() {
    const message = added.length > limit() ? overLimitMessage : '';
    for (const field of messageFields()) field.setCustomValidity(message);
  }

  function updateButtons() {
    addButton.disabled = added.length >= limit() || (sale && (addedSelected() || select.value === ''));
    const removable = addedSelected();
    removeButton.hidden = !removable;
    removeButton.disabled = !removable;
  }

  function draw() {
    serialField.value = added.join('\n');
    const previous = select.value;
    const first = option('', sale ? saleHeading(added.length) : '');
    if (!sale) first.hidden = true;
    const addedOptions = added.map((serial, index) => option(`${addedPrefix}${index}`, serial));
    const nodes = [first];
    if (sale) {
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
    } else {
      nodes.push(...addedOptions);
    }
    select.replaceChildren(...nodes);
    select.hidden = !sale && added.length === 0;

    const kept = previous !== '' && [...select.options].some((candidate) => candidate.value === previous);
    if (kept) select.value = previous;
    else select.value = added.length ? `${addedPrefix}${added.length - 1}` : '';
    applyLimit();
    updateButtons();
  }

  function add() {
    if (sale && addedSelected()) return;
    const field = sale ? select : input;
    const candidate = field.value.trim();
    if (candidate === '') return;
    const refusal = serialRefusal(added, candidate, limit());
    if (refusal) {
      field.setCustomValidity(refusal);
      field.reportValidity();
      return;
    }
    // Before the number joins the list, so the row's handlers still see the earlier serial field.
    row.dispatchEvent(new CustomEvent('trade-serial-add', { detail: candidate }));
    added = [...added, candidate];
    if (input) input.value = '';
    draw();
    select.value = sale ? `${addedPrefix}${added.length - 1}` : '';
    updateButtons();
    input?.focus();
  }

  function remove() {
    if (!addedSelected()) return;
    const index = Number(select.value.slice(addedPrefix.length));
    added = added.filter((_, position) => position !== index);
    select.value = '';
    draw();
    if (added.length === 0) row.dispatchEvent(new Event('trade-serial-empty'));
  }

  addButton.addEventListener('click', add);
  removeButton.addEventListener('click', remove);
  row.addEventListener('trade-serial-commit', add);
  select.addEventListener('change', () => {
    select.setCustomValidity('');
    applyLimit();
    updateButtons();
  });
  input?.addEventListener('input', () => {
    input.setCustomValidity('');
    applyLimit();
  });
  input?.addEventListener('keydown', (event) => {
    if (event.key !== 'Enter') return;
    event.preventDefault();
    add();
  });
  quantityField?.addEventListener('input', draw);

  draw();
  return {
    choices(list) {
      choices = [...new Set(list)];
      draw();
    },
    set(stockItem, serialNumbers = []) {
      choices = stockItem ? [...stockItem.availableSerialNumbers] : [];
      added = [...serialNumbers];
      draw();
    },
    clear() {
      choices = [];
      added = [];
      draw();
    },
  };
}
