#include "data_safety/working_snapshot.hpp"

#include <chrono>

#include "data_safety/copies.hpp"
#include "data_safety/location_errors.hpp"
#include "data_safety/locations.hpp"
#include "data_safety/side_by_side.hpp"
#include "data_safety/snapshots.hpp"
#include "data_safety/timestamps.hpp"

namespace orvo::data_safety {
namespace {

// One location: its mirror (unless that is the working database itself), then with a timestamp its snapshot.
// Returns the path of the newest file written there.
Result<std::filesystem::path> save_location(const std::filesystem::path& snapshot, const SourceCheck& snapshot_check,
                                            const std::filesystem::path& working, const std::filesystem::path& location,
                                            const std::string* timestamp) {
  if (auto problem = location_problem(location)) return fail(std::move(*problem));
  const auto mirror = mirror_path(location);
  if (mirror != working) {
    remove_stale_temporaries(mirror.parent_path());
    ORVO_CHECK(copy_to_location(snapshot, snapshot_check, mirror));
  }
  if (!timestamp) return mirror;
  return make_snapshot(snapshot, snapshot_check, location, *timestamp);
}

std::string join_lines(const std::vector<std::string>& lines) {
  std::string joined;
  for (const auto& line : lines) {
    if (!joined.empty()) joined += '\n';
    joined += line;
  }
  return joined;
}

}  // namespace

Result<WorkingSnapshot> WorkingSnapshot::take(const std::filesystem::path& working) {
  remove_stale_temporaries(working.parent_path());
  auto file = working.parent_path() / (".zarn-snapshot-" + unique_temp_suffix() + ".tmp");
  if (auto taken = temporary_snapshot(working, file); !taken) {
    remove_temp_database(file);
    return fail(std::move(taken).error());
  }
  return WorkingSnapshot(working, std::move(file));
}

WorkingSnapshot::WorkingSnapshot(WorkingSnapshot&& other) noexcept
    : working_(std::move(other.working_)), file_(std::move(other.file_)), check_(std::move(other.check_)) {
  other.file_.clear();
}

WorkingSnapshot::~WorkingSnapshot() {
  if (!file_.empty()) remove_temp_database(file_);
}

Result<std::vector<std::string>> WorkingSnapshot::save_to(const std::vector<std::filesystem::path>& locations,
                                                          bool with_snapshot) const {
  const std::string timestamp = timestamp_text(std::chrono::system_clock::now());
  // The locations are independent of one another, and most of a location's time goes to waiting for its
  // disk: they are served side by side, and beside them the check of this copy, which every location's
  // rename waits for. Everything seen of their outcomes follows the location order.
  const std::size_t checking = locations.size();
  auto outcomes = side_by_side(locations.size() + 1, [&](std::size_t index) -> Result<std::filesystem::path> {
    if (index == checking) {
      (void)check_->outcome();
      return std::filesystem::path();
    }
    return save_location(file_, *check_, working_, locations[index], with_snapshot ? &timestamp : nullptr);
  });
  // A copy of the working database that is not sound was never the data to keep: no location failed.
  ORVO_CHECK(check_->outcome());
  std::vector<std::string> saved;
  std::vector<std::string> failures;
  for (std::size_t index = 0; index < locations.size(); ++index) {
    const std::string name = locations[index].string();
    auto& outcome = outcomes[index];
    if (outcome) {
      saved.push_back(outcome->string());
      location_errors().clear(name);
    } else {
      std::string error = outcome.error().display();
      failures.push_back(name + ": " + error);
      location_errors().record(name, std::move(error));
    }
  }
  if (failures.empty()) return saved;
  return invalid("The working database is saved. Some data safety locations failed:\n" + join_lines(failures));
}

}  // namespace orvo::data_safety
