import './purchases.css';
import { registerScreen } from '../../../app/registry.js';
import { drawPurchaseEntry } from './purchase-entry.js';
import { drawPurchaseRegister } from './purchase-register.js';

// The purchase entry ("purchases") and the purchase register ("purchase-register"): one dock button lights
// on both, each page links to the other, and they switch without back-stack entries when a purchase is
// edited.

// The entry page, or with `registerFlag` the register; with `purchase` the entry edits that purchase.
function showPurchaseEntry(registerFlag = false, purchase = undefined) {
  if (registerFlag) return showPurchaseRegister(true);
  return drawPurchaseEntry(purchase ?? null);
}

// The register with its vendor and item searches. The entry is a tab of its own beside it, so the register
// is the whole page drawn whether or not the caller asks for the register only.
// eslint-disable-next-line no-unused-vars -- the entry page passes the flag; the register is drawn whole
function showPurchaseRegister(registerOnly = false) {
  return drawPurchaseRegister();
}

registerScreen({
  pages: [
    {
      id: 'purchases',
      title: 'Add purchase',
      show: () => showPurchaseEntry(),
      dock: { icon: 'invoice', label: 'Purchases', order: 60, lights: ['purchase-register'] },
    },
    { id: 'purchase-register', title: 'Purchase register', show: () => showPurchaseEntry(true) },
  ],
});
