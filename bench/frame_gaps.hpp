#pragma once

// How long the page went without drawing: the window benchmarks' measure of a frozen page, beside the
// main loop's (loop_ticks.hpp).

#include <string_view>

namespace orvo::bench {

// The opening of a script body: from here on the page's animation frames are counted, and the body reads
// the longest time between two of them with `frameGaps.stop()`, which also ends the count;
// `frameGaps.restart()` forgets the gaps so far.
inline constexpr std::string_view kFrameGapProbe = R"(
    const frameGaps = (() => {
      let last = 0, longest = 0, running = true;
      const frame = (time) => {
        if (last) longest = Math.max(longest, time - last);
        last = time;
        if (running) requestAnimationFrame(frame);
      };
      requestAnimationFrame(frame);
      return {
        restart() { longest = 0; },
        stop() { running = false; return longest; },
      };
    })();
)";

}  // namespace orvo::bench
