// A minimal host row of the sale kind, as the sale screens will build theirs, on a page of its own: the
// serial picker in sale mode and the page-wide item suggestions, with the row's events logged.

import '../../../frontend/screens/index.js';
import { renderShell } from '../../../frontend/app/frame.js';
import { navigate } from '../../../frontend/app/navigation.js';
import { registerScreen } from '../../../frontend/app/registry.js';
import { html } from '../../../frontend/ui/markup.js';
import { attachSerialPicker } from '../../../frontend/ui/serial-picker.js';

const events = [];
window.saleRow = { events, open: () => navigate('fixture-sale-row') };

registerScreen({
  pages: [
    {
      id: 'fixture-sale-row',
      title: 'Sale row fixture',
      show() {
        renderShell(html`<form id="fixture-sale-form"><div class="fixture-sale-row">
  <input type="text" data-sale="item" aria-label="Item">
  <input data-sale="serial" value="">
  <input data-sale="qty" type="number" value="2" aria-label="Qty">
  <button type="submit">Save sale</button>
</div></form>`);
        const row = document.querySelector('.fixture-sale-row');
        const serial = row.querySelector("[data-sale='serial']");
        row.addEventListener('trade-serial-add', (event) => events.push(`add ${event.detail} over [${serial.value}]`));
        row.addEventListener('trade-serial-empty', () => events.push('empty'));
        window.saleRow.picker = attachSerialPicker(row, 'sale');
      },
    },
  ],
});
