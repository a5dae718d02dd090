/*
 * Finds the user's folders from environment variables and manages a temporary folder that lasts as
 * long as its owning object.
 */
#include "platform/folders.hpp"

#include <cerrno>
#include <cstdlib>

#include "core/identity.hpp"

namespace orvo::platform {
namespace {

std::optional<std::filesystem::path> absolute_env(const char* name) {
  const char* value = std::getenv(name);
  // Unset, empty and relative values all count as absent, so callers move on to their next choice.
  if (!value || !*value) return std::nullopt;
  std::filesystem::path path(value);
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

}  // namespace

std::optional<std::filesystem::path> application_data_dir() {
  if (auto data_home = absolute_env("XDG_DATA_HOME")) return *data_home / identity::kIdentifier;
  if (auto home = absolute_env("HOME")) return *home / ".local" / "share" / identity::kIdentifier;
  return std::nullopt;
}

std::optional<std::filesystem::path> documents_dir() {
  if (auto home = absolute_env("HOME")) return *home / "Documents";
  return std::nullopt;
}

Result<PrivateTempDir> PrivateTempDir::create(const std::string& prefix) {
  const auto base = absolute_env("TMPDIR").value_or("/tmp");
  std::string pattern = (base / (prefix + "XXXXXX")).string();
  // mkdtemp replaces the X characters inside `pattern` itself, which afterwards holds the real
  // folder name.
  if (!::mkdtemp(pattern.data())) return fail(AppError::os_error(errno));
  return PrivateTempDir(std::filesystem::path(pattern));
}

PrivateTempDir::~PrivateTempDir() {
  // A moved-from object has an empty path and owns nothing.
  if (path_.empty()) return;
  // The error-code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace orvo::platform
