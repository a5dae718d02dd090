#include "data_safety/file_ops.hpp"

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/fd.hpp"

namespace orvo::data_safety {
namespace {

Result<void> flush_path(const std::filesystem::path& path, int flags) {
  core::UniqueFd fd(::open(path.c_str(), flags | O_CLOEXEC));
  if (!fd) return fail(AppError::os_error(errno));
  if (::fsync(fd.get()) != 0) return fail(AppError::os_error(errno));
  return {};
}

std::filesystem::path parent_or_dot(const std::filesystem::path& path) {
  auto parent = path.parent_path();
  return parent.empty() ? std::filesystem::path(".") : parent;
}

FileOps& real_file_ops() {
  static FileOps ops;
  return ops;
}

FileOps* current_ops = nullptr;

}  // namespace

Result<void> FileOps::create_directories(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return fail(AppError::os_error(error));
  if (!std::filesystem::is_directory(folder, error)) return fail(AppError::os_error(error ? error.value() : ENOTDIR));
  return {};
}

Result<EntryState> FileOps::entry_state(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) return EntryState::Present;
  if (errno == ENOENT) return EntryState::Absent;
  return fail(AppError::os_error(errno));
}

Result<void> FileOps::flush_file(const std::filesystem::path& path) { return flush_path(path, O_RDONLY); }

Result<void> FileOps::rename_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return fail(AppError::os_error(errno));
  return flush_folder(parent_or_dot(to));
}

Result<void> FileOps::rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno != EINVAL && errno != ENOSYS) return fail(AppError::os_error(errno));
    // File systems without the flag: a hard link also refuses an existing name.
    if (::link(from.c_str(), to.c_str()) != 0) return fail(AppError::os_error(errno));
    ::unlink(from.c_str());
  }
  return flush_folder(parent_or_dot(to));
}

Result<void> FileOps::remove_file(const std::filesystem::path& path) {
  if (::unlink(path.c_str()) != 0) return fail(AppError::os_error(errno));
  return {};
}

FileOps& file_ops() { return current_ops ? *current_ops : real_file_ops(); }

void set_file_ops(FileOps* ops) { current_ops = ops; }

Result<void> flush_folder(const std::filesystem::path& folder) { return flush_path(folder, O_RDONLY | O_DIRECTORY); }

}  // namespace orvo::data_safety
