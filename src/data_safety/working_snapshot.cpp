#include "data_safety/working_snapshot.hpp"

#include <chrono>
#include <cstdint>
#include <optional>
#include <system_error>
#include <thread>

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
  auto mirror = mirror_path(location);
  if (mirror != working) {
    remove_stale_temporaries(mirror.parent_path());
    ORVO_CHECK(copy_to_location(snapshot, snapshot_check, mirror));
  }
  if (!timestamp) return mirror;
  return make_snapshot(snapshot, snapshot_check, location, *timestamp);
}

// The working database held for a save: `source` in a read transaction, to copy from, and `checked` in
// another on the same state, to check it beside the copying, when that could be had.
struct HeldState {
  sqlite::Connection source;
  std::optional<sqlite::Connection> checked;
};

// A connection in a read transaction, begun by its first read: it sees that one committed state until it closes,
// whatever is committed meanwhile.
Result<sqlite::Connection> open_reading(const std::filesystem::path& working) {
  ORVO_TRY(connection, sqlite::Connection::open(working, sqlite::Connection::kReadOnly));
  ORVO_CHECK(connection.execute_batch("BEGIN; PRAGMA schema_version;"));
  return connection;
}

Result<std::int64_t> data_version(sqlite::Connection& connection) {
  return sqlite::query_one(connection, "PRAGMA data_version", sqlite::first_i64);
}

// Two read transactions see one state when no commit came between their beginnings, which a third
// connection's data version, read before and after them, tells. Only the copy's own transaction is needed:
// without the second the check waits for the copy.
Result<HeldState> hold_working_state(const std::filesystem::path& working) {
  auto watch = sqlite::Connection::open(working, sqlite::Connection::kReadOnly);
  auto before = watch ? data_version(*watch) : fail(watch.error());
  ORVO_TRY(source, open_reading(working));
  HeldState held{std::move(source), std::nullopt};
  if (!before) return held;
  if (auto checked = open_reading(working))
    if (auto after = data_version(*watch); after && *after == *before) held.checked = std::move(*checked);
  return held;
}

// Runs the check on a thread of its own; when no thread can be had, whoever first asks for the outcome runs it.
std::jthread start_checking(const SourceCheck& check) {
  try {
    return std::jthread([&check] { (void)check.outcome(); });
  } catch (const std::system_error&) {
    return {};
  }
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
  ORVO_TRY(held, hold_working_state(working));
  std::unique_ptr<SourceCheck> check;
  std::jthread checking;
  if (held.checked) {
    check = std::make_unique<SourceCheck>(std::move(*held.checked));
    checking = start_checking(*check);
  }
  if (auto taken = temporary_snapshot(held.source, file); !taken) {
    remove_temp_database(file);
    return fail(std::move(taken).error());
  }
  if (!check) {
    check = std::make_unique<SourceCheck>(std::move(held.source));
    checking = start_checking(*check);
  }
  return WorkingSnapshot(working, std::move(file), std::move(check), std::move(checking));
}

WorkingSnapshot::WorkingSnapshot(WorkingSnapshot&& other) noexcept
    : working_(std::move(other.working_)),
      file_(std::move(other.file_)),
      check_(std::move(other.check_)),
      checking_(std::move(other.checking_)) {
  other.file_.clear();
}

WorkingSnapshot::~WorkingSnapshot() {
  if (!file_.empty()) remove_temp_database(file_);
}

Result<std::vector<std::string>> WorkingSnapshot::save_to(const std::vector<std::filesystem::path>& locations,
                                                          bool with_snapshot) const {
  const std::string timestamp = timestamp_text(std::chrono::system_clock::now());
  // The locations are independent of one another, and most of a location's time goes to waiting for its
  // disk: they are served side by side, beside the check of the copied state, which every location's rename
  // waits for. Everything seen of their outcomes follows the location order.
  auto outcomes = side_by_side(locations.size(), [&](std::size_t index) {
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
