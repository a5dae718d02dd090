/*
 * Writes a byte string to a file through POSIX calls, reporting the first failure as an OS error;
 * a failure midway leaves behind what was written so far.
 */
#include "platform/files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "core/fd.hpp"

namespace orvo::platform {

Result<void> write_file(const std::filesystem::path& path, std::string_view bytes, WriteMode mode) {
  const int flags = mode == WriteMode::CreateOrReplace ? O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC
                                                       : O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  const mode_t permissions = mode == WriteMode::CreateOrReplace ? 0666 : 0600;
  core::UniqueFd file(::open(path.c_str(), flags, permissions));
  if (!file) return fail(AppError::os_error(errno));
  while (!bytes.empty()) {
    // One call may take only part of the bytes: if 4 of 10 are written, the loop goes on with the
    // remaining 6.
    const ssize_t written = ::write(file.get(), bytes.data(), bytes.size());
    if (written < 0) {
      // A signal arrived before anything was written, so the same bytes are tried again.
      if (errno == EINTR) continue;
      return fail(AppError::os_error(errno));
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  // A full disk or a network folder may only report the failure when the file is closed.
  if (::close(file.release()) != 0 && errno != EINTR) return fail(AppError::os_error(errno));
  return {};
}

}  // namespace orvo::platform
