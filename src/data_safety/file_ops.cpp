/*
 * Runs file and folder operations through Linux system calls and returns a failed call's errno
 * value in a FileResult. Callers reach the methods through file_ops(), which gives the object set
 * by set_file_ops or else one shared default. No method flushes a copy on its own, so a durable
 * save needs copy_file, flush_file, rename_replacing and flush_folder in that order. The copying
 * and comparing helpers work from the descriptors' current positions and leave closing to the
 * method that opened them.
 */
#include "data_safety/file_ops.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "core/fd.hpp"

namespace orvo::data_safety {
namespace {

// Must follow the failing call directly, before another call can change errno. The code is stored
// before the caller's descriptors are closed on return, so closing them cannot alter it.
FileResult<void> last_error() { return std::unexpected(FileError{errno}); }

// `stat` or `lstat`; only "no such file" counts as absent.
FileResult<FileStatus> status_of(const std::filesystem::path& path, int (*read)(const char*, struct stat*)) {
  struct stat info {};
  if (read(path.c_str(), &info) != 0) {
    // A link whose target is gone fails with ENOENT under stat and so counts as absent, while
    // lstat still finds the link itself.
    if (errno == ENOENT) return FileStatus{};
    return std::unexpected(FileError{errno});
  }
  FileStatus status;
  status.kind = S_ISDIR(info.st_mode)   ? EntryKind::Folder
                : S_ISREG(info.st_mode) ? EntryKind::RegularFile
                : S_ISLNK(info.st_mode) ? EntryKind::SymbolicLink
                                        : EntryKind::Other;
  status.device = info.st_dev;
  status.inode = info.st_ino;
  status.modified = info.st_mtim;
  return status;
}

// fsync needs an open descriptor, so the path is opened just for this. The flags differ by caller
// because a folder cannot be opened for writing.
FileResult<void> flush_path(const std::filesystem::path& path, int flags) {
  core::UniqueFd fd(::open(path.c_str(), flags | O_CLOEXEC));
  if (!fd) return last_error();
  if (::fsync(fd.get()) != 0) return last_error();
  return {};
}

// An empty folder path is the current folder, as for a relative file name.
FileResult<void> flush_directory(const std::filesystem::path& folder) {
  return flush_path(folder.empty() ? std::filesystem::path(".") : folder, O_RDONLY | O_DIRECTORY);
}

// Some file systems (and older kernels across file systems) refuse copy_file_range; read and write then.
bool copy_range_unsupported(int error) {
  return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EBADF;
}

// How much a plain copy or comparison reads at a time.
constexpr std::size_t kChunkBytes = std::size_t{1} << 20;

// Up to `size` bytes, fewer only at the end of the file.
FileResult<std::size_t> read_up_to(int fd, char* buffer, std::size_t size) {
  // One read may return less than asked before the end, so counts add up: 60 of 100 bytes, then
  // 40. Callers rely on this to take a short result as the end.
  std::size_t got = 0;
  while (got < size) {
    const ssize_t count = ::read(fd, buffer + got, size - got);
    if (count < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(FileError{errno});
    }
    if (count == 0) break;
    got += static_cast<std::size_t>(count);
  }
  return got;
}

FileResult<off_t> size_of(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return std::unexpected(FileError{errno});
  return info.st_size;
}

// Whether two files, read from where they stand, hold the same bytes up to their ends.
FileResult<bool> same_bytes_to_the_end(int one, int other) {
  auto buffers = std::make_unique<char[]>(2 * kChunkBytes);
  char* const one_chunk = buffers.get();
  char* const other_chunk = buffers.get() + kChunkBytes;
  while (true) {
    auto one_got = read_up_to(one, one_chunk, kChunkBytes);
    if (!one_got) return std::unexpected(one_got.error());
    auto other_got = read_up_to(other, other_chunk, kChunkBytes);
    if (!other_got) return std::unexpected(other_got.error());
    if (*one_got != *other_got || std::memcmp(one_chunk, other_chunk, *one_got) != 0) return false;
    // A full chunk does not show the end. Two equal files of exactly 1 MiB take a second round,
    // where both reads give 0 bytes, which is below the chunk size.
    if (*one_got < kChunkBytes) return true;
  }
}

FileResult<void> copy_with_read_write(int from, int to) {
  auto buffer = std::make_unique<char[]>(kChunkBytes);
  while (true) {
    auto got = read_up_to(from, buffer.get(), kChunkBytes);
    if (!got) return std::unexpected(got.error());
    if (*got == 0) return {};
    for (std::size_t written = 0; written < *got;) {
      const ssize_t put = ::write(to, buffer.get() + written, *got - written);
      if (put < 0) {
        if (errno == EINTR) continue;
        return last_error();
      }
      written += static_cast<std::size_t>(put);
    }
  }
}

FileResult<void> copy_contents(int from, int to) {
  while (true) {
    // Null offsets make the kernel advance both descriptors' own positions, so each round
    // continues where the last stopped. At 1 GiB a call at most, a 2.5 GiB file takes at least
    // three calls before the one that returns 0.
    const ssize_t copied = ::copy_file_range(from, nullptr, to, nullptr, std::size_t{1} << 30, 0);
    if (copied == 0) return {};
    if (copied > 0) continue;
    if (errno == EINTR) continue;
    // The fallback starts only while the source still stands at 0, with nothing copied; a refusal
    // after some progress is returned as an error.
    if (copy_range_unsupported(errno) && ::lseek(from, 0, SEEK_CUR) == 0) return copy_with_read_write(from, to);
    return last_error();
  }
}

FileOps& real_file_ops() {
  static FileOps ops;
  return ops;
}

FileOps* current_ops = nullptr;

}  // namespace

FileResult<FileStatus> FileOps::status(const std::filesystem::path& path) { return status_of(path, ::stat); }

FileResult<FileStatus> FileOps::symlink_status(const std::filesystem::path& path) { return status_of(path, ::lstat); }

FileResult<void> FileOps::create_directories(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return std::unexpected(FileError{error.value()});
  // Success requires a folder at the path: if something else is there and no error was given, the
  // answer is ENOTDIR. A link to a folder passes.
  if (!std::filesystem::is_directory(folder, error)) return std::unexpected(FileError{error ? error.value() : ENOTDIR});
  return {};
}

FileResult<void> FileOps::copy_file(const std::filesystem::path& from, const std::filesystem::path& to) {
  // Opened before the target, so a missing or unreadable source fails without creating or emptying
  // anything at `to`.
  core::UniqueFd source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (!source) return last_error();
  core::UniqueFd target(::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!target) return last_error();
  if (auto copied = copy_contents(source.get(), target.get()); !copied) return copied;
  // A network file system may report a failed write only when the file is closed.
  if (::close(target.release()) != 0) return last_error();
  return {};
}

// Without O_CREAT a missing file is an error. fsync covers the file, not just this descriptor's
// writes, so data that copy_file wrote and closed earlier is included.
FileResult<void> FileOps::flush_file(const std::filesystem::path& path) { return flush_path(path, O_WRONLY); }

FileResult<bool> FileOps::same_content(const std::filesystem::path& one, const std::filesystem::path& other) {
  core::UniqueFd first(::open(one.c_str(), O_RDONLY | O_CLOEXEC));
  if (!first) return std::unexpected(FileError{errno});
  core::UniqueFd second(::open(other.c_str(), O_RDONLY | O_CLOEXEC));
  if (!second) return std::unexpected(FileError{errno});
  auto first_size = size_of(first.get());
  if (!first_size) return std::unexpected(first_size.error());
  auto second_size = size_of(second.get());
  if (!second_size) return std::unexpected(second_size.error());
  if (*first_size != *second_size) return false;
  return same_bytes_to_the_end(first.get(), second.get());
}

FileResult<void> FileOps::rename_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return last_error();
  return {};
}

FileResult<void> FileOps::flush_folder(const std::filesystem::path& folder) { return flush_directory(folder); }

FileResult<void> FileOps::rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno != EINVAL && errno != ENOSYS) return last_error();
    // File systems without the flag: a hard link also refuses an existing name.
    if (::link(from.c_str(), to.c_str()) != 0) return last_error();
    ::unlink(from.c_str());
  }
  // By now the new name is in place, so an error from this flush does not mean that the rename
  // failed.
  return flush_directory(to.parent_path());
}

FileResult<void> FileOps::remove_file(const std::filesystem::path& path) {
  if (::unlink(path.c_str()) != 0) return last_error();
  return {};
}

FileResult<void> FileOps::remove_empty_folder(const std::filesystem::path& folder) {
  if (::rmdir(folder.c_str()) != 0) return last_error();
  return {};
}

FileResult<std::vector<std::string>> FileOps::list_folder(const std::filesystem::path& folder) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
  if (!dir) return std::unexpected(FileError{errno});
  std::vector<std::string> names;
  while (true) {
    // readdir returns null both at the end and on failure, and only a failure sets errno, so it
    // must be 0 before each call to tell them apart.
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (!entry) {
      if (errno != 0) return std::unexpected(FileError{errno});
      return names;
    }
    const std::string_view name = entry->d_name;
    // Copied, because the next readdir may overwrite the entry that the view points into.
    if (name != "." && name != "..") names.emplace_back(name);
  }
}

FileOps& file_ops() { return current_ops ? *current_ops : real_file_ops(); }

void set_file_ops(FileOps* ops) { current_ops = ops; }

}  // namespace orvo::data_safety
