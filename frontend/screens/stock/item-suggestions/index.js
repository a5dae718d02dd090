// The stock area's item-name suggestions, for every screen that enters item names (purchase, sale, estimate,
// the billing document's item finder). The stock screens import them from here; the other areas' screens
// ask for them through the opener "item-suggestions" with the same arguments.
//
//   await attachItemSuggestions(root, selector)
//     gives the matching text inputs under root a list of known item names (item master, purchases,
//     stock). Every row kind's item input (data-…="item") and #invoice-item-suggestion already get it from
//     the page-wide observer; a screen may call it itself after building rows.

import { registerOpener } from '../../../app/openers.js';
import { registerScreen } from '../../../app/registry.js';
import { attachItemSuggestions, installItemSuggestions } from './item-suggestions.js';

export { attachItemSuggestions };

function install() {
  installItemSuggestions();
  registerOpener('item-suggestions', attachItemSuggestions);
}

registerScreen({ install });
