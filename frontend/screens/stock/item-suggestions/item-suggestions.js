import { heldList } from '../../../app/held-lists.js';
import { suggestedItemNames } from './item-names.js';

// Item-name inputs get a drop-down of every item name the shop knows, from the lists the page holds (loaded
// again after a write that may change them). Each input is handled once: its data-item-suggestions marker
// is "pending" while its names are fetched and "true" once it has its list. Every input shares one list
// element, filled again whenever a batch of inputs brings other lists: at a shop of years it holds thousands
// of names, and a list for each batch stayed in the page for the whole session, thousands of elements more
// with every row added.

const itemInputSelector =
  "[data-purchase='item'], [data-sale='item'], [data-estimate='item'], #invoice-item-suggestion";

const vendorFormSelector = '#new-vendor-form';
let listCounter = 0;
// The shared list element and the lists it was filled from.
let shared = { element: null, lists: [] };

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

// The one list element, holding the names these lists suggest.
function suggestionList(lists) {
  const { element } = shared;
  if (element?.isConnected && lists.every((list, index) => list === shared.lists[index])) return element;
  const list = element?.isConnected ? element : document.createElement('datalist');
  if (list !== element) {
    listCounter += 1;
    list.id = `orvo-item-list-${listCounter}`;
    document.body.append(list);
  }
  const [purchases, stockItems, itemMaster] = lists;
  list.replaceChildren(
    ...suggestedItemNames(itemMaster, purchases, stockItems).map((name) => {
      const option = document.createElement('option');
      option.value = name;
      option.textContent = name;
      return option;
    }),
  );
  shared = { element: list, lists };
  return list;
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

  const list = suggestionList(lists);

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
