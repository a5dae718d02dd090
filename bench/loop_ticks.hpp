#pragma once

// How long the GTK main loop went without running: the window benchmarks' measure of a frozen window.

#include <glib.h>

#include <algorithm>
#include <chrono>

namespace orvo::bench {

// The longest time between two ticks of a 16 ms timeout source since the last reset.
class LoopTicks {
 public:
  using Clock = std::chrono::steady_clock;

  LoopTicks() : source_(g_timeout_add(16, &LoopTicks::tick, this)) {}
  LoopTicks(const LoopTicks&) = delete;
  LoopTicks& operator=(const LoopTicks&) = delete;
  ~LoopTicks() { g_source_remove(source_); }

  void reset() {
    last_ = Clock::now();
    longest_ = {};
  }
  double longest_ms() const { return std::chrono::duration<double, std::milli>(longest_).count(); }

 private:
  static gboolean tick(gpointer data) {
    auto& self = *static_cast<LoopTicks*>(data);
    const auto now = Clock::now();
    self.longest_ = std::max(self.longest_, now - self.last_);
    self.last_ = now;
    return G_SOURCE_CONTINUE;
  }

  guint source_;
  Clock::time_point last_ = Clock::now();
  Clock::duration longest_{};
};

}  // namespace orvo::bench
