#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/app_error.hpp"
#include "data_safety/copies.hpp"

namespace orvo::data_safety {

// The one consistent copy of the working database, beside it, from which a save copies to its locations;
// two saves of unchanged data can share it. It is removed when dropped, so it is not flushed: each copy
// made from it is. The state of the working database it copies is checked once, on a thread of its own: from
// the start, beside the copying, on a second read transaction that holds the very same state, or, when no
// such transaction could be had at once (another program committed meanwhile), once the copy is made, on the
// copy's own transaction. It takes no lock: the caller holds data_safety_lock().
class WorkingSnapshot {
 public:
  static Result<WorkingSnapshot> take(const std::filesystem::path& working);

  WorkingSnapshot(WorkingSnapshot&& other) noexcept;
  WorkingSnapshot& operator=(WorkingSnapshot&&) = delete;
  WorkingSnapshot(const WorkingSnapshot&) = delete;
  WorkingSnapshot& operator=(const WorkingSnapshot&) = delete;
  ~WorkingSnapshot();

  // The save over the given locations, from this copy, each location on a thread of its own. A copy that
  // fails its check fails the save with its own error before any location is touched at a final name.
  Result<std::vector<std::string>> save_to(const std::vector<std::filesystem::path>& locations,
                                           bool with_snapshot) const;

 private:
  WorkingSnapshot(std::filesystem::path working, std::filesystem::path file, std::unique_ptr<SourceCheck> check,
                  std::jthread checking)
      : working_(std::move(working)),
        file_(std::move(file)),
        check_(std::move(check)),
        checking_(std::move(checking)) {}

  std::filesystem::path working_;
  std::filesystem::path file_;
  std::unique_ptr<SourceCheck> check_;
  std::jthread checking_;  // runs the check; ends before the check goes
};

}  // namespace orvo::data_safety
