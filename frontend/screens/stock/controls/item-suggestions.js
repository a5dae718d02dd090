import { heldList } from '../../../app/held-lists.js';
import { suggestedItemNames } from './item-names.js';

// Item-name inputs get a drop-down of every item name the shop knows, from the lists the page holds (loaded
// again after a write that may change them). Each input is handled once: its data-item-suggestions marker
// is "pending" while its names are fetched and "true" once it has its list.

export const itemInputSelector =
  "[data-purchase='item'], [data-sale='item'], [data-estimate='item'], #invoice-item-suggestion";

const vendorFormSelector = '#new-vendor-form';
let listCounter = 0;

const isTextInput = (element) => element instanceof HTMLInputElement && element.type === 'text';

function openPicker(input) {
  if (!input.isConnected || document.querySelector(vendorFormSelector) || input.closest('[data-workspace-covered]'))
    return;
  try {
    input.showPicker();
  } catch {
    // The browser may refuse (no user gesture, a list it will not show); the list still works as typed.
  }
}

// Resolves once the inputs under `root` that match `selector` are done, with or without their list.
export async function attachItemSuggestions(root, selector) {
  const inputs = [...root.querySelectorAll(selector)].filter(
    (element) =>
      isTextInput(element) && !element.hasAttribute('data-item-suggestions') && !element.closest(vendorFormSelector),
  );
  if (inputs.length === 0) return;
  for (const input of inputs) input.dataset.itemSuggestions = 'pending';

  let lists;
  try {
    lists = await Promise.all([heldList('purchases'), heldList('stockItems'), heldList('itemMaster')]);
  } catch {
    // A later call tries again for these inputs.
    for (const input of inputs) if (input.dataset.itemSuggestions === 'pending') delete input.dataset.itemSuggestions;
    return;
  }
  const waiting = inputs.filter((input) => input.isConnected && input.dataset.itemSuggestions === 'pending');
  if (waiting.length === 0) return;

  const [purchases, stockItems, itemMaster] = lists;
  listCounter += 1;
  const list = document.createElement('datalist');
  list.id = `orvo-item-list-${listCounter}`;
  list.append(
    ...suggestedItemNames(itemMaster, purchases, stockItems).map((name) => {
      const option = document.createElement('option');
      option.value = name;
      option.textContent = name;
      return option;
    }),
  );
  (root === document ? document.body : root).append(list);

  for (const input of waiting) {
    input.dataset.itemSuggestions = 'true';
    input.setAttribute('list', list.id);
    input.autocomplete = 'off';
    input.addEventListener('click', () => openPicker(input));
  }
}

// The one page-wide observer: every item input that appears anywhere gets its suggestions.
export function installItemSuggestions() {
  new MutationObserver(() => attachItemSuggestions(document, itemInputSelector)).observe(document.body, {
    childList: true,
    subtree: true,
  });
}
