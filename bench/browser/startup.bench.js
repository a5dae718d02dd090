// Start-up at the large shop: a page load until the frame is drawn, beside the two commands start-up sends.

import { openLargeShop, report, sideBySide } from './harness.js';

const shop = await openLargeShop();
try {
  const figures = await sideBySide(
    async () => {
      await shop.page.reload();
      // Milliseconds from the start of the navigation to the first frame that shows the frame.
      return shop.timeInPage(() => window.__bench.until(() => document.querySelector('.app-shell')));
    },
    () => shop.timeCommands([['is_registered'], ['get_settings']]),
  );
  report([{ label: 'start-up to the drawn frame', ...figures }]);
} finally {
  await shop.close();
}
