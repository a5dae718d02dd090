// A sheet that runs longer than its paper, laid out by the page itself into sheets of one page each, so that
// every engine prints the same pages: WebKitGTK neither repeats a table's header row on a new page nor draws
// rows as high as Chromium, so a sheet left to flow breaks differently in each. Rows are measured where they
// are drawn, as fit-text.js measures boxes.
//
// The sheet's children are blocks with one table among them (a header row, body rows, a footer row). Page 1
// holds the blocks before the table; every page holds a copy of the table with its header row and as many
// whole rows as fit above its padding at the bottom; the last page the table's footer row with at least one
// row above it, then the blocks after the table, a block that no longer fits opening a page of its own.
// A child marked data-running-head is left off page 1 and opens every later page, a copy each, its element
// marked data-page-of then reading "page 2 of 3".

// The page a sheet is laid out on: one copy of the sheet, without its children, `heightMm` high.
function emptyPage(sheet, heightMm) {
  const page = sheet.cloneNode(false);
  page.classList.add('sheet-page');
  page.style.height = `${heightMm}mm`;
  page.style.minHeight = '0';
  return page;
}

// The table of a page: the sheet's table with its columns and header row, no body rows, no footer row.
function emptyTable(table) {
  const copy = table.cloneNode(false);
  for (const part of table.children)
    if (part.tagName === 'COLGROUP' || part.tagName === 'THEAD') copy.append(part.cloneNode(true));
  copy.append(table.tBodies[0]?.cloneNode(false) ?? document.createElement('tbody'));
  return copy;
}

// Whether what the page holds ends above its padding at the bottom.
function fits(page) {
  const last = page.lastElementChild;
  if (!last) return true;
  const box = page.getBoundingClientRect();
  const limit = box.top + page.clientHeight - parseFloat(getComputedStyle(page).paddingBottom);
  return last.getBoundingClientRect().bottom <= limit + 0.5;
}

// Lays `sheet` (in the document) out in its place as pages `pageHeightMm` high; answers the pages. A sheet
// without a table of its own is left as it is.
export function layOutPages(sheet, pageHeightMm) {
  const table = [...sheet.children].find((child) => child.tagName === 'TABLE');
  if (!table) return [sheet];
  const head = sheet.querySelector(':scope > [data-running-head]');
  head?.remove();
  const blocks = [...sheet.children];
  const before = blocks.slice(0, blocks.indexOf(table));
  const after = blocks.slice(blocks.indexOf(table) + 1);
  const rows = [...(table.tBodies[0]?.rows ?? [])];
  const footer = table.tFoot;
  const pages = [];
  const open = () => {
    const page = emptyPage(sheet, pageHeightMm);
    if (head && pages.length > 0) page.append(head.cloneNode(true));
    (pages.at(-1) ?? sheet).after(page);
    pages.push(page);
    return page;
  };
  // The body of a new table at the end of `page`.
  const addTable = (page) => {
    const copy = emptyTable(table);
    page.append(copy);
    return copy.tBodies[0];
  };

  open().append(...before);
  let body = addTable(pages[0]);
  for (const row of rows) {
    body.append(row);
    if (fits(pages.at(-1)) || body.rows.length === 1) continue;
    body = addTable(open());
    body.append(row);
  }
  if (footer) {
    body.parentElement.append(footer);
    if (!fits(pages.at(-1)) && body.rows.length > 1) {
      const last = body.rows[body.rows.length - 1];
      body = addTable(open());
      body.append(last);
      body.parentElement.append(footer);
    }
  }
  for (const block of after) {
    const page = pages.at(-1);
    page.append(block);
    if (fits(page) || page.childElementCount === 1) continue;
    open().append(block);
  }
  sheet.remove();
  pages.forEach((page, index) => {
    const place = page.querySelector(':scope > [data-running-head] [data-page-of]');
    if (place) place.textContent = `page ${index + 1} of ${pages.length}`;
  });
  return pages;
}
