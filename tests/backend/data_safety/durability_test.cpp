// What a power cut right after a command answers can take: under a strict model, where a flush makes only
// that file's data durable and a name is durable only once its folder is flushed. Checked on the recorded
// file operations: every name a command makes is followed by a flush of the folder that holds it, and no old
// snapshot is pruned before the new one is durable.

#include <gmock/gmock.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "data_safety_support.hpp"
#include "database/schema.hpp"

namespace orvo::testing {
namespace {

using Op = FaultyFileOps::Op;
using Calls = std::vector<FaultyFileOps::Call>;

std::set<std::filesystem::path> folders_under(const std::filesystem::path& root) {
  std::set<std::filesystem::path> folders;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    if (entry.is_directory() && !entry.is_symlink()) folders.insert(entry.path());
  return folders;
}

bool is_within(const std::string& path, const std::filesystem::path& folder) {
  const std::string prefix = folder.string();
  return path.starts_with(prefix) && (path.size() == prefix.size() || path[prefix.size()] == '/');
}

// The index of the first call of `op` on `path` at or after `from`, or none.
std::optional<std::size_t> next_call(const Calls& calls, Op op, const std::filesystem::path& path, std::size_t from) {
  for (std::size_t i = from; i < calls.size(); ++i)
    if (calls[i].op == op && calls[i].path == path.string()) return i;
  return std::nullopt;
}

// Every folder made by the command has the folder holding it flushed after it was made, and every rename has
// its folder flushed after it and its file flushed before it.
void expect_every_new_name_flushed(const Calls& calls, const std::set<std::filesystem::path>& new_folders) {
  for (const auto& made : new_folders) {
    const auto created = std::find_if(calls.begin(), calls.end(), [&](const FaultyFileOps::Call& call) {
      return call.op == Op::CreateDirectories && is_within(call.path, made);
    });
    ASSERT_NE(created, calls.end()) << made;
    EXPECT_TRUE(next_call(calls, Op::FlushFolder, made.parent_path(), created - calls.begin() + 1))
        << "the name of " << made << " is never made durable";
  }
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].op != Op::Rename) continue;
    const std::filesystem::path destination = calls[i].path;
    EXPECT_TRUE(next_call(calls, Op::FlushFolder, destination.parent_path(), i + 1))
        << "the rename to " << destination << " is never made durable";
    const bool data_flushed = std::any_of(calls.begin(), calls.begin() + i, [&](const FaultyFileOps::Call& call) {
      const std::filesystem::path file = call.path;
      return call.op == Op::FlushFile && file.parent_path() == destination.parent_path() &&
             file.filename().string().starts_with(".zarn-");
    });
    EXPECT_TRUE(data_flushed) << destination;
  }
}

// In the backup root of a location: the snapshot made by the command (its file renamed into place, its
// folder and the root flushed) comes before any old snapshot is deleted, and the root is flushed after the
// last deletion. Answers how many old snapshots were deleted there.
int expect_pruned_after_the_new_snapshot(const Calls& calls, const std::filesystem::path& location,
                                         const std::set<std::filesystem::path>& new_folders) {
  const auto root = location / "zarn_backup";
  const auto snapshot = std::find_if(new_folders.begin(), new_folders.end(),
                                     [&](const auto& folder) { return folder.parent_path() == root; });
  if (snapshot == new_folders.end()) {
    ADD_FAILURE() << "no new snapshot in " << root;
    return 0;
  }
  const auto renamed = next_call(calls, Op::Rename, *snapshot / "zarn_backup.db", 0);
  const auto folder_flushed = renamed ? next_call(calls, Op::FlushFolder, *snapshot, *renamed) : std::nullopt;
  const auto created = std::find_if(calls.begin(), calls.end(), [&](const FaultyFileOps::Call& call) {
    return call.op == Op::CreateDirectories && is_within(call.path, *snapshot);
  });
  const auto root_flushed = next_call(calls, Op::FlushFolder, root, created - calls.begin() + 1);
  if (!folder_flushed || !root_flushed) {
    ADD_FAILURE() << "the new snapshot in " << root << " is never made durable";
    return 0;
  }
  // By then the new snapshot is durable.
  const std::size_t durable = std::max(*folder_flushed, *root_flushed);

  int pruned = 0;
  std::size_t last = 0;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const std::filesystem::path file = calls[i].path;
    if (calls[i].op != Op::RemoveFile || file.filename() != "zarn_backup.db" ||
        file.parent_path().parent_path() != root)
      continue;
    EXPECT_GT(i, durable) << file << " is pruned before the new snapshot is durable";
    ++pruned;
    last = i;
  }
  if (pruned) {
    EXPECT_TRUE(next_call(calls, Op::FlushFolder, root, last + 1)) << "the pruning of " << root;
  }
  return pruned;
}

// Three snapshots as earlier saves would have left them, older than any the test makes.
void plant_old_snapshots(const std::filesystem::path& location, const std::filesystem::path& database) {
  for (const char* name :
       {"2001-01-01_00-00-00-000000000", "2001-01-02_00-00-00-000000000", "2001-01-03_00-00-00-000000000"}) {
    std::filesystem::create_directories(location / "zarn_backup" / name);
    std::filesystem::copy_file(database, location / "zarn_backup" / name / "zarn_backup.db");
  }
}

class DurabilityTest : public DataSafetyTest {};

TEST_F(DurabilityTest, ASnapshotSaveMakesEveryNewNameDurableAndPrunesOnlyThen) {
  // A location whose folders do not exist yet, down to two levels above it, and one with three snapshots.
  const auto fresh = folder("stick") / "new" / "copies", full = folder("share");
  set_backup_paths({fresh.string(), full.string()});
  ASSERT_TRUE(write_probe("before").ok);
  std::filesystem::remove_all(folder("stick"));
  plant_old_snapshots(full, working_db());
  plant_old_snapshots(app_data(), working_db());
  const auto before = folders_under(temp.path());

  FaultyFileOps ops;
  {
    ScopedFileOps scoped(ops);
    ok("backup_database", {{"destinations", Json::array()}});
  }
  std::set<std::filesystem::path> new_folders;
  for (const auto& folder : folders_under(temp.path()))
    if (!before.contains(folder)) new_folders.insert(folder);
  ASSERT_TRUE(new_folders.contains(folder("stick")));
  ASSERT_TRUE(new_folders.contains(fresh / "zarn_data"));

  const Calls calls = ops.calls();
  expect_every_new_name_flushed(calls, new_folders);
  EXPECT_EQ(expect_pruned_after_the_new_snapshot(calls, full, new_folders), 1);
  EXPECT_EQ(expect_pruned_after_the_new_snapshot(calls, app_data(), new_folders), 1);
  EXPECT_EQ(expect_pruned_after_the_new_snapshot(calls, fresh, new_folders), 0);
}

TEST_F(DurabilityTest, ARestoreMakesItsSafetySnapshotsDurableBeforeItAnswers) {
  const auto fresh = folder("stick") / "copies";
  set_backup_paths({fresh.string()});
  ASSERT_TRUE(write_probe("before").ok);
  std::filesystem::remove_all(folder("stick"));
  plant_old_snapshots(app_data(), working_db());
  const auto chosen = folder("chosen.db");
  {
    auto connection = sqlite::Connection::open(chosen, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    ASSERT_TRUE(connection && database::apply_schema(*connection));
    ASSERT_TRUE(
        sqlite::execute(*connection, "INSERT INTO settings(key, value) VALUES ('backup_paths', ?1)", fresh.string()));
  }
  const auto before = folders_under(temp.path());

  FaultyFileOps ops;
  {
    ScopedFileOps scoped(ops);
    ASSERT_TRUE(call("restore_database", {{"sourcePath", chosen.string()}}).ok);
  }
  std::set<std::filesystem::path> new_folders;
  for (const auto& folder : folders_under(temp.path()))
    if (!before.contains(folder)) new_folders.insert(folder);

  const Calls calls = ops.calls();
  expect_every_new_name_flushed(calls, new_folders);
  EXPECT_EQ(expect_pruned_after_the_new_snapshot(calls, app_data(), new_folders), 1);
  EXPECT_EQ(expect_pruned_after_the_new_snapshot(calls, fresh, new_folders), 0);
  EXPECT_EQ(setting_in(fresh / "zarn_data" / "zarn.db", "backup_paths"), fresh.string())
      << "the restored data reached the mirror";
}

}  // namespace
}  // namespace orvo::testing
