#pragma once

// Shared pieces of the data-safety tests: file operations that fail on demand, and a fixture that looks at
// the database files a save leaves behind.

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "data_safety/file_ops.hpp"
#include "test_support.hpp"

namespace orvo::testing {

// The real file operations, recorded, except that an operation whose path contains a chosen fragment fails
// with a chosen errno value (a number of times, or always).
class FaultyFileOps : public data_safety::FileOps {
 public:
  enum class Op {
    Status,  // with or without following links
    CreateDirectories,
    CopyFile,
    FlushFile,
    CompareFiles,
    Rename,
    FlushFolder,
    RemoveFile,
    RemoveFolder,
    ListFolder
  };

  struct Call {
    Op op;
    // The path operated on: for a copy or a rename, the destination; for a comparison, the second file.
    std::string path;
  };

  void fail(Op op, std::string path_fragment, int error_code, int times = -1);
  // Makes the operation on a path containing the fragment take at least `pause` (a slow disk).
  void delay(Op op, std::string path_fragment, std::chrono::milliseconds pause);
  // Once the copy to a path containing the fragment has succeeded, does harm to what it wrote: a disk or a
  // cable that stores other bytes than it was given.
  void damage_copies(std::string path_fragment, std::function<void(const std::filesystem::path&)> harm);
  // How many times the operation was attempted on a path containing the fragment.
  int attempts(Op op, const std::string& path_fragment) const;
  // Every operation attempted so far, in the order the calls began.
  std::vector<Call> calls() const;

  data_safety::FileResult<data_safety::FileStatus> status(const std::filesystem::path& path) override;
  data_safety::FileResult<data_safety::FileStatus> symlink_status(const std::filesystem::path& path) override;
  data_safety::FileResult<void> create_directories(const std::filesystem::path& folder) override;
  data_safety::FileResult<void> copy_file(const std::filesystem::path& from, const std::filesystem::path& to) override;
  data_safety::FileResult<void> flush_file(const std::filesystem::path& path) override;
  data_safety::FileResult<bool> same_content(const std::filesystem::path& one,
                                             const std::filesystem::path& other) override;
  data_safety::FileResult<void> rename_replacing(const std::filesystem::path& from,
                                                 const std::filesystem::path& to) override;
  data_safety::FileResult<void> flush_folder(const std::filesystem::path& folder) override;
  data_safety::FileResult<void> remove_file(const std::filesystem::path& path) override;
  data_safety::FileResult<void> remove_empty_folder(const std::filesystem::path& folder) override;
  data_safety::FileResult<std::vector<std::string>> list_folder(const std::filesystem::path& folder) override;

 private:
  struct Fault {
    Op op;
    std::string fragment;
    int code;
    int remaining;
  };
  // The errno value to fail with, or 0, after any delay; records the attempt.
  int injected(Op op, const std::filesystem::path& path);

  // The operations are called from the threads of a save as well.
  mutable std::mutex mutex_;
  std::vector<Fault> faults_;
  std::vector<std::tuple<Op, std::string, std::chrono::milliseconds>> delays_;
  std::vector<std::pair<std::string, std::function<void(const std::filesystem::path&)>>> damages_;
  std::vector<Call> calls_;
};

// Puts file operations in place for one scope.
class ScopedFileOps {
 public:
  explicit ScopedFileOps(data_safety::FileOps& ops) { data_safety::set_file_ops(&ops); }
  ScopedFileOps(const ScopedFileOps&) = delete;
  ScopedFileOps& operator=(const ScopedFileOps&) = delete;
  ~ScopedFileOps() { data_safety::set_file_ops(nullptr); }
};

// Every row of every table of a database file as one text, to compare two copies by their data.
std::string database_content(const std::filesystem::path& file);
// The first answer of a pragma ("ok" for a sound file under "quick_check").
std::string pragma_text(const std::filesystem::path& file, const std::string& pragma);
std::string file_bytes(const std::filesystem::path& file);
// One setting's value in a database file, or "" when it has none.
std::string setting_in(const std::filesystem::path& file, const std::string& key);
// Paths of every entry under the folder, relative to it, sorted.
std::vector<std::string> tree(const std::filesystem::path& folder);
// The temporary files (".zarn-...") in a folder, sorted.
std::vector<std::string> temporaries(const std::filesystem::path& folder);
// The names of the snapshot folders under a location's backup root, sorted.
std::vector<std::string> snapshot_names(const std::filesystem::path& location);

class DataSafetyTest : public BackendTest {
 protected:
  // Stores the backup folders (one per line) through the settings command.
  void set_backup_paths(const std::vector<std::string>& folders);
  // A write command that stores `value` under the key "probe"; returns its reply.
  commands::Reply write_probe(const std::string& value);
  // The error that the status shows for a location.
  Json status_error(const std::filesystem::path& location);
  // The warning events seen so far, their payload texts.
  std::vector<std::string> warnings() const;
  std::filesystem::path folder(const std::string& name) const { return temp.path() / name; }
};

}  // namespace orvo::testing
