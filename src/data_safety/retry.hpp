#pragma once

#include <cerrno>
#include <chrono>
#include <thread>

#include "data_safety/file_ops.hpp"

namespace orvo::data_safety {

// Errors that mean another program has the file busy or locked for a moment (a virus scanner, an indexer,
// a sync client): worth another attempt.
inline bool is_transient(const FileError& error) {
  return error.code == EBUSY || error.code == ETXTBSY || error.code == EACCES || error.code == EPERM;
}

// Runs `attempt` and, after a transient error, again after 50, 100, 200 and 400 ms: five attempts in all.
// Any other error ends the attempts at once. The error of the last attempt is the one reported.
template <class Attempt>
FileResult<void> with_retry(Attempt attempt) {
  auto pause = std::chrono::milliseconds(50);
  for (int retry = 0;; ++retry) {
    FileResult<void> outcome = attempt();
    if (outcome || retry == 4 || !is_transient(outcome.error())) return outcome;
    std::this_thread::sleep_for(pause);
    pause *= 2;
  }
}

}  // namespace orvo::data_safety
