// A page function shared by the browser's and the real window's tests of the trade rows. The window test
// reads this file's text from the exported function on, so the file holds that one function, last.
//
// The fields of the row that do not show their value whole, and its buttons drawn on two lines or cut at the
// side of a box that scrolls: run in the page. A text field is whole when its scroll width is within its
// client width; a choice when a copy of it as wide as its chosen text needs is no wider than it.
export function rowFaults(rowSelector) {
  const faults = [];
  const row = document.querySelector(rowSelector);
  const name = (field) =>
    field.dataset.sale ?? field.dataset.purchase ?? field.getAttribute('aria-label') ?? field.tagName.toLowerCase();
  const shown = (element) => element.getClientRects().length > 0;
  for (const field of row.querySelectorAll('input:not([type=hidden])')) {
    if (shown(field) && field.scrollWidth > field.clientWidth)
      faults.push(`${name(field)} "${field.value}" needs ${field.scrollWidth}px of ${field.clientWidth}px`);
  }
  for (const select of row.querySelectorAll('select')) {
    if (!shown(select) || select.selectedIndex < 0) continue;
    const probe = select.cloneNode(false);
    probe.append(new Option(select.selectedOptions[0].textContent));
    Object.assign(probe.style, { position: 'absolute', width: 'auto', minWidth: '0', maxWidth: 'none', flex: 'none' });
    select.after(probe);
    const needed = probe.getBoundingClientRect().width;
    probe.remove();
    const width = select.getBoundingClientRect().width;
    if (needed > width + 0.5)
      faults.push(`${name(select)} "${select.selectedOptions[0].textContent}" needs ${needed}px of ${width}px`);
  }
  for (const button of row.querySelectorAll('button')) {
    if (!shown(button)) continue;
    const range = document.createRange();
    range.selectNodeContents(button);
    const lines = new Set(
      [...range.getClientRects()].filter((rect) => rect.width > 0).map((rect) => Math.round(rect.top / 4)),
    );
    if (lines.size > 1) faults.push(`button "${button.textContent}" is on ${lines.size} lines`);
    const { left, right } = button.getBoundingClientRect();
    for (let box = button.parentElement; box; box = box.parentElement) {
      if (getComputedStyle(box).overflowX === 'visible') continue;
      const start = box.getBoundingClientRect().left + box.clientLeft;
      if (left < start - 0.5 || right > start + box.clientWidth + 0.5) {
        faults.push(
          `button "${button.textContent}" is cut at the side of ${box.tagName.toLowerCase()}.${box.className}`,
        );
        break;
      }
    }
  }
  // The row's own end, with its delete button, stays inside the window.
  if (row.getBoundingClientRect().right > innerWidth) faults.push(`the row ends past the window`);
  return faults;
}
