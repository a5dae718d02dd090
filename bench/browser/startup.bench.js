// Start-up at the large shop: a page load until the frame is drawn, beside the two commands start-up sends.

import { openLargeShop, report, sideBySide } from './harness.js';

const shop = await openLargeShop();
try {
  const figures = await sideBySide(
    async () => {
      await shop.page.reload();
      // Milliseconds from the start of the navigation to the first frame that shows the frame.
      const drawn = await shop.timeInPage(() => window.__bench.until(() => document.querySelector('.app-shell')));
      // The dashboard's own command is still running in the back end: the commands timed next wait for it.
      await shop.page.waitForSelector('#view:not(:has(> .loading))', { timeout: 120000 });
      return drawn;
    },
    () => shop.timeCommands([['is_registered'], ['get_settings']]),
  );
  report([{ label: 'start-up to the drawn frame', ...figures }]);
} finally {
  await shop.close();
}
