// The stock area's controls for every screen that enters trade rows (purchase, sale, estimate, the billing
// document's item finder). Import them from here; their styles come with them.
//
// A host row is one element holding the row's fields, each marked with the row kind's data attribute
// (data-purchase="…" on purchase rows, data-sale="…" on sale rows) naming the field. The serial picker
// needs the serial field (…="serial": an input, which it turns hidden, or any other element, which it
// hides) and the quantity field (…="qty"); the serial field keeps the added serial numbers, one per line,
// and is what the screen reads when it saves. Give a row that starts with several serial numbers a hidden
// input (or a text area) as its serial field: a text input drops the line breaks of a value set in it.
//
//   splitSerialNumbers(text) → [serial]      lines trimmed; blank lines and "N/A" (any case) dropped
//
//   const picker = attachSerialPicker(row, 'purchase' | 'sale');
//     purchase rows: the user types serial numbers; sale rows: the user picks from the choices.
//     picker.choices(list)                   choices = distinct values of list, order kept (sale rows)
//     picker.set(stockItem, serials = [])    choices = stockItem.availableSerialNumbers (none without an
//                                            item); added list = a copy of serials
//     picker.clear()                         no choices, nothing added
//   Events on the row element itself (they do not bubble):
//     "trade-serial-add"     CustomEvent, detail = the serial number being added; dispatched before it
//                            joins the list, so the row's serial field still holds the earlier list
//     "trade-serial-empty"   Event, when a removal leaves nothing added
//     "trade-serial-commit"  the screen dispatches this on every row just before it validates and saves:
//                            a serial number typed or selected but not yet added is added (or refused with
//                            the row's validation message, which then stops the form)
//   A row whose added list is longer than its quantity (rounded down) carries the validation message
//   "Remove serial numbers to match the quantity." until the user removes one.
//
//   await attachItemSuggestions(root, selector)
//     gives the matching text inputs under root a list of known item names (item master, purchases,
//     stock). Every row kind's item input (data-…="item") and #invoice-item-suggestion already get it from
//     the page-wide observer; a screen may call it itself after building rows (pass the form, not the rows'
//     container, as root: the list element is appended to root).

import { registerScreen } from '../../../app/registry.js';
import { installItemSuggestions } from './item-suggestions.js';

export { splitSerialNumbers } from '../../../domain/serial-numbers.js';
export { attachItemSuggestions } from './item-suggestions.js';

registerScreen({ install: installItemSuggestions });
