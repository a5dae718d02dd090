#pragma once

// Waits of tests that grow with a busy machine instead of failing on it.

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace orvo::testing {

// How much slower than an idle machine this one runs now: the load average per processor this process may
// use, at least 1 and at most 10; ORVO_SLOWNESS sets it instead. The browser tests' harness reckons it the
// same way (tests/e2e/harness.js), so a wait grows with a busy machine instead of failing on it.
inline double slowness() {
  if (const char* set = std::getenv("ORVO_SLOWNESS"); set && std::atof(set) > 0) return std::atof(set);
  double load = 0;
  cpu_set_t usable;
  const int processors = sched_getaffinity(0, sizeof usable, &usable) == 0 ? CPU_COUNT(&usable) : 1;
  if (getloadavg(&load, 1) != 1) return 1;
  return std::clamp(load / std::max(processors, 1), 1.0, 10.0);
}

// A wait's bound on an idle machine, grown by the machine's slowness when the wait starts.
inline std::chrono::milliseconds machine_bound(std::chrono::milliseconds idle) {
  return std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(idle.count() * slowness()));
}

}  // namespace orvo::testing
