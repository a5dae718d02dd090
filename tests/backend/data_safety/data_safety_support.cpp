/*
 * Gives the data-safety tests file operations that fail, wait or damage copies on request, readers
 * for database files and folders, and shortcuts to the commands and warnings. Every FaultyFileOps
 * override first calls injected, which logs the call and picks a fault: a non-zero code is
 * returned as a FileError without touching the disk, and zero passes the call on to FileOps. Rules
 * match by operation and by a fragment of the path, and a mutex guards the rules and the log. The
 * database readers open files read-only and throw when that fails; the folder listings are sorted
 * and come back empty for a folder that cannot be opened.
 */
#include "data_safety_support.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "data_safety/locations.hpp"
#include "data_safety/timestamps.hpp"

namespace orvo::testing {

using data_safety::FileResult;

// A positive times is the number of matching calls that fail: with 2, the third goes through. A
// negative one never runs out. error_code must not be 0, which injected uses for "no fault".
void FaultyFileOps::fail(Op op, std::string path_fragment, int error_code, int times) {
  std::lock_guard lock(mutex_);
  faults_.push_back({op, std::move(path_fragment), error_code, times});
}

// Counts the calls asked for, including those that an injected fault stopped.
int FaultyFileOps::attempts(Op op, const std::string& path_fragment) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const Call& call) {
    return call.op == op && call.path.find(path_fragment) != std::string::npos;
  }));
}

// Returns a copy taken under the lock, so a test can walk through it while other threads still add
// calls.
std::vector<FaultyFileOps::Call> FaultyFileOps::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

void FaultyFileOps::delay(Op op, std::string path_fragment, std::chrono::milliseconds pause) {
  std::lock_guard lock(mutex_);
  delays_.emplace_back(op, std::move(path_fragment), pause);
}

// The harm runs on the destination after each successful copy whose path contains the fragment.
void FaultyFileOps::damage_copies(std::string path_fragment, std::function<void(const std::filesystem::path&)> harm) {
  std::lock_guard lock(mutex_);
  damages_.emplace_back(std::move(path_fragment), std::move(harm));
}

int FaultyFileOps::injected(Op op, const std::filesystem::path& path) {
  const std::string text = path.string();
  std::chrono::milliseconds pause{0};
  int code = 0;
  {
    std::lock_guard lock(mutex_);
    calls_.push_back({op, text});
    // Matching delays do not add up; the longest wins, so 50 ms and 200 ms give a pause of 200 ms.
    for (const auto& [delayed, fragment, length] : delays_)
      if (delayed == op && text.find(fragment) != std::string::npos) pause = std::max(pause, length);
    for (auto& fault : faults_) {
      // The first fault with uses left decides, and only its count goes down. A used-up fault is
      // passed over, so faults added in turn for the same path take effect one after another.
      if (fault.op != op || fault.remaining == 0 || text.find(fault.fragment) == std::string::npos) continue;
      if (fault.remaining > 0) --fault.remaining;
      code = fault.code;
      break;
    }
  }
  // Sleeping outside the lock lets calls from other threads go on, so one location can be slow
  // alone. A call that is about to fail waits as well.
  std::this_thread::sleep_for(pause);
  return code;
}

FileResult<data_safety::FileStatus> FaultyFileOps::status(const std::filesystem::path& path) {
  if (int code = injected(Op::Status, path)) return std::unexpected(data_safety::FileError{code});
  return FileOps::status(path);
}

FileResult<data_safety::FileStatus> FaultyFileOps::symlink_status(const std::filesystem::path& path) {
  // Shares Op::Status with status, so a fault with a limited count is used up by either call.
  if (int code = injected(Op::Status, path)) return std::unexpected(data_safety::FileError{code});
  return FileOps::symlink_status(path);
}

FileResult<void> FaultyFileOps::create_directories(const std::filesystem::path& folder) {
  if (int code = injected(Op::CreateDirectories, folder)) return std::unexpected(data_safety::FileError{code});
  return FileOps::create_directories(folder);
}

FileResult<void> FaultyFileOps::copy_file(const std::filesystem::path& from, const std::filesystem::path& to) {
  // Faults, like the harms below, go by the destination, which lets a test hit one location when
  // several are copied from the same source.
  if (int code = injected(Op::CopyFile, to)) return std::unexpected(data_safety::FileError{code});
  auto copied = FileOps::copy_file(from, to);
  if (!copied) return copied;
  // The harms are collected under the lock but run after its release, so a harm may use this
  // object itself without waiting for its own lock.
  std::vector<std::function<void(const std::filesystem::path&)>> harms;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [fragment, harm] : damages_)
      if (to.string().find(fragment) != std::string::npos) harms.push_back(harm);
  }
  for (const auto& harm : harms) harm(to);
  // Still reports success after the damage, leaving it to the caller's own checks to notice.
  return copied;
}

FileResult<void> FaultyFileOps::flush_file(const std::filesystem::path& path) {
  if (int code = injected(Op::FlushFile, path)) return std::unexpected(data_safety::FileError{code});
  return FileOps::flush_file(path);
}

FileResult<bool> FaultyFileOps::same_content(const std::filesystem::path& one, const std::filesystem::path& other) {
  // Matched against the second path only; a fragment found just in the first has no effect.
  if (int code = injected(Op::CompareFiles, other)) return std::unexpected(data_safety::FileError{code});
  return FileOps::same_content(one, other);
}

FileResult<void> FaultyFileOps::rename_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  // Goes by the final name, so a fragment of the temporary name in from does not match.
  if (int code = injected(Op::Rename, to)) return std::unexpected(data_safety::FileError{code});
  return FileOps::rename_replacing(from, to);
}

FileResult<void> FaultyFileOps::flush_folder(const std::filesystem::path& folder) {
  if (int code = injected(Op::FlushFolder, folder)) return std::unexpected(data_safety::FileError{code});
  return FileOps::flush_folder(folder);
}

FileResult<void> FaultyFileOps::remove_file(const std::filesystem::path& path) {
  if (int code = injected(Op::RemoveFile, path)) return std::unexpected(data_safety::FileError{code});
  return FileOps::remove_file(path);
}

FileResult<void> FaultyFileOps::remove_empty_folder(const std::filesystem::path& folder) {
  if (int code = injected(Op::RemoveFolder, folder)) return std::unexpected(data_safety::FileError{code});
  return FileOps::remove_empty_folder(folder);
}

FileResult<std::vector<std::string>> FaultyFileOps::list_folder(const std::filesystem::path& folder) {
  if (int code = injected(Op::ListFolder, folder)) return std::unexpected(data_safety::FileError{code});
  return FileOps::list_folder(folder);
}

namespace {

// Read-only mode also keeps SQLite from creating a missing file, which would otherwise look like
// an empty database.
sqlite::Connection open_read_only(const std::filesystem::path& file) {
  auto connection = sqlite::Connection::open(file, SQLITE_OPEN_READONLY);
  if (!connection) throw std::runtime_error(connection.error().display());
  return std::move(*connection);
}

// Row callback for sqlite3_exec: a row of 1 and NULL becomes "1|NULL|" and a line end. SQL NULL
// arrives as a null pointer, and any return value but 0 would stop the query.
int append_row(void* out, int columns, char** values, char**) {
  auto& text = *static_cast<std::string*>(out);
  for (int i = 0; i < columns; ++i) text += (values[i] ? values[i] : "NULL") + std::string("|");
  text += '\n';
  return 0;
}

}  // namespace

// Writes all tables as text, ordered by name and then rowid, so two files with the same rows
// compare equal even if their bytes differ. A table without a rowid makes the query fail and this
// throw.
std::string database_content(const std::filesystem::path& file) {
  auto connection = open_read_only(file);
  auto tables = sqlite::query_all(connection, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name",
                                  sqlite::first_text);
  if (!tables) throw std::runtime_error(tables.error().display());
  std::string content;
  for (const auto& table : *tables) {
    content += "[" + table + "]\n";
    const std::string sql = "SELECT * FROM \"" + table + "\" ORDER BY rowid";
    if (sqlite3_exec(connection.handle(), sql.c_str(), &append_row, &content, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(connection.handle()));
  }
  return content;
}

std::string pragma_text(const std::filesystem::path& file, const std::string& pragma) {
  auto connection = open_read_only(file);
  auto answer = sqlite::query_one(connection, "PRAGMA " + pragma, [](sqlite::RowReader& row) {
    return row.type(0) == SQLITE_INTEGER ? std::to_string(row.i64(0)) : row.text(0);
  });
  return answer ? *answer : answer.error().display();
}

// A missing file reads as an empty string, so equal results alone do not prove that both files
// exist.
std::string file_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A key that is not there gives "", the same as a stored empty value; a failing query throws.
std::string setting_in(const std::filesystem::path& file, const std::string& key) {
  auto connection = open_read_only(file);
  auto value = sqlite::query_optional(connection, "SELECT value FROM settings WHERE key = ?1", sqlite::first_text, key);
  if (!value) throw std::runtime_error(value.error().display());
  return value->value_or("");
}

std::vector<std::string> tree(const std::filesystem::path& folder) {
  std::vector<std::string> entries;
  std::error_code ignored;
  // An error while walking ends the loop, so the list then holds only what was found up to that
  // point.
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
    entries.push_back(std::filesystem::relative(it->path(), folder).string());
  std::sort(entries.begin(), entries.end());
  return entries;
}

// Looks at the folder's direct entries only, not at those in subfolders.
std::vector<std::string> temporaries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
    if (entry.path().filename().string().starts_with(".zarn-")) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The name alone makes an entry count, whether or not the folder holds a finished database file.
std::vector<std::string> snapshot_names(const std::filesystem::path& location) {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(location / data_safety::kBackupRootName, ignored))
    if (data_safety::is_timestamp_text(entry.path().filename().string()))
      names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Joins the folders with line ends and none after the last: a and b become "a\nb". This is itself
// a write through save_settings, so a test that checks warnings should clear events afterwards.
void DataSafetyTest::set_backup_paths(const std::vector<std::string>& folders) {
  std::string value;
  for (std::size_t i = 0; i < folders.size(); ++i) value += (i == 0 ? "" : "\n") + folders[i];
  ok("save_settings", {{"settings", {{{"key", "backup_paths"}, {"value", value}}}}});
}

// Uses call instead of ok, so a refused write comes back for the test to judge.
commands::Reply DataSafetyTest::write_probe(const std::string& value) {
  return call("save_settings", {{"settings", {{{"key", "probe"}, {"value", value}}}}});
}

// The location must match the reported text exactly. An unlisted one marks the test as failed,
// since the null returned for it could otherwise pass for an entry's own null error.
Json DataSafetyTest::status_error(const std::filesystem::path& location) {
  const Json status = ok("data_safety_status");
  for (const auto& entry : status["locations"])
    if (entry["location"] == location.string()) return entry["error"];
  ADD_FAILURE() << "no status for " << location;
  return nullptr;
}

std::vector<std::string> DataSafetyTest::warnings() const {
  std::vector<std::string> texts;
  for (const auto& event : events)
    if (event.name == "zarn-data-safety-warning") texts.push_back(event.payload.get<std::string>());
  return texts;
}

}  // namespace orvo::testing
