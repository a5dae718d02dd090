// The item names a suggestion list offers: the item master's names, then the descriptions of purchases and
// of stock, each trimmed, empty ones and exact repeats dropped, in the page's locale-aware order. Names that
// differ only in letter case are different texts and stay apart.
export function suggestedItemNames(itemMaster, purchases, stockItems) {
  const names = [
    ...itemMaster.map((entry) => entry.name),
    ...purchases.map((purchase) => purchase.itemDescription),
    ...stockItems.map((item) => item.itemDescription),
  ]
    .map((name) => String(name ?? '').trim())
    .filter((name) => name !== '');
  return [...new Set(names)].sort((a, b) => a.localeCompare(b));
}
