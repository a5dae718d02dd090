#pragma once

// The file-system operations that the legacy copy, the data-safety save and the restore make. They go
// through one replaceable object so that tests can make any single operation fail.

#include <filesystem>

#include "core/app_error.hpp"

namespace orvo::data_safety {

enum class EntryState { Absent, Present };

class FileOps {
 public:
  virtual ~FileOps() = default;

  // Creates the folder and every missing parent; an existing folder is fine.
  virtual Result<void> create_directories(const std::filesystem::path& folder);
  // Whether the file system reports an entry at the path. Only "no such file" counts as absent: any other
  // failure to read the entry's metadata is an error.
  virtual Result<EntryState> entry_state(const std::filesystem::path& path);
  // Writes the file's data to the disk.
  virtual Result<void> flush_file(const std::filesystem::path& path);
  // Renames and makes the new name durable by flushing the destination's folder. The destination is
  // replaced when it exists.
  virtual Result<void> rename_replacing(const std::filesystem::path& from, const std::filesystem::path& to);
  // As rename_replacing, but fails with "File exists" rather than replace an entry at the destination.
  virtual Result<void> rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to);
  virtual Result<void> remove_file(const std::filesystem::path& path);
};

// The operations in use: the real ones unless a test has put others in place.
FileOps& file_ops();
// Puts `ops` in place (nullptr restores the real ones). For tests only.
void set_file_ops(FileOps* ops);

// Flushes a folder so that renames and new entries inside it survive a power cut.
Result<void> flush_folder(const std::filesystem::path& folder);

}  // namespace orvo::data_safety
