#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/app_error.hpp"
#include "data_safety/copies.hpp"

namespace orvo::data_safety {

// The one consistent copy of the working database, beside it, from which a save copies to its locations;
// two saves of unchanged data can share it. It is removed when dropped, so it is not flushed: each copy
// made from it is. Its integrity check runs beside the first save's copies, once. It takes no lock: the
// caller holds data_safety_lock().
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
  WorkingSnapshot(std::filesystem::path working, std::filesystem::path file)
      : working_(std::move(working)), file_(std::move(file)), check_(std::make_unique<SourceCheck>(file_)) {}

  std::filesystem::path working_;
  std::filesystem::path file_;
  std::unique_ptr<SourceCheck> check_;
};

}  // namespace orvo::data_safety
