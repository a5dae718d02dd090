#pragma once

// The file-system operations that the legacy copy, the data-safety save, the restore and the status make.
// They go through one replaceable object so that tests can make any single operation fail.

#include <sys/types.h>

#include <ctime>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/app_error.hpp"

namespace orvo::data_safety {

// A failed operating-system call on a file or folder, by its errno value.
struct FileError {
  int code;

  // The system's English description and " (os error N)".
  std::string text() const { return os_error_text(code); }
  // The same as an error, its cause told by the value.
  AppError app_error() const { return AppError::os_error(code); }
  // The same, told after `context` and ": ".
  AppError app_error(std::string_view context) const { return AppError::os_error(code, context); }
};

template <class T>
using FileResult = std::expected<T, FileError>;

enum class EntryKind { Absent, Folder, RegularFile, SymbolicLink, Other };

struct FileStatus {
  EntryKind kind = EntryKind::Absent;
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{};
};

class FileOps {
 public:
  virtual ~FileOps() = default;

  // What the file system reports at the path (following symbolic links). Only "no such file" counts as
  // absent: any other failure to read the entry's metadata is an error.
  virtual FileResult<FileStatus> status(const std::filesystem::path& path);
  // As status, but a symbolic link is reported as a link and never followed.
  virtual FileResult<FileStatus> symlink_status(const std::filesystem::path& path);
  // Creates the folder and every missing parent; an existing folder is fine.
  virtual FileResult<void> create_directories(const std::filesystem::path& folder);
  // A plain byte copy; `to` is created or truncated.
  virtual FileResult<void> copy_file(const std::filesystem::path& from, const std::filesystem::path& to);
  // Writes the file's data to the disk (fsync).
  virtual FileResult<void> flush_file(const std::filesystem::path& path);
  // Whether the two files hold the same bytes, read back as the file system now serves them.
  virtual FileResult<bool> same_content(const std::filesystem::path& one, const std::filesystem::path& other);
  // rename(2): an existing destination is replaced whole. Follow it with flush_folder so that the new name
  // survives a power cut.
  virtual FileResult<void> rename_replacing(const std::filesystem::path& from, const std::filesystem::path& to);
  // As rename_replacing, but fails with "File exists" rather than replace an entry at the destination; the
  // folder is flushed afterwards.
  virtual FileResult<void> rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to);
  // Writes the folder's entries to the disk (fsync of the folder).
  virtual FileResult<void> flush_folder(const std::filesystem::path& folder);
  virtual FileResult<void> remove_file(const std::filesystem::path& path);
  // Removes a folder only when it is empty.
  virtual FileResult<void> remove_empty_folder(const std::filesystem::path& folder);
  // The names of a folder's entries, without "." and "..", in no particular order.
  virtual FileResult<std::vector<std::string>> list_folder(const std::filesystem::path& folder);
};

// The operations in use: the real ones unless a test has put others in place.
FileOps& file_ops();
// Puts `ops` in place (nullptr restores the real ones). For tests only.
void set_file_ops(FileOps* ops);

}  // namespace orvo::data_safety
