#pragma once

#include <filesystem>
#include <string_view>

#include "core/app_error.hpp"

namespace orvo::platform {

enum class WriteMode {
  // Creates the file (mode 0666 less the umask) or truncates the one that is there.
  CreateOrReplace,
  // Creates a file only this user can read (mode 0600); an existing file or link of that name is refused.
  CreateNewPrivate,
};

// Writes `bytes` whole, exactly as given.
Result<void> write_file(const std::filesystem::path& path, std::string_view bytes, WriteMode mode);

}  // namespace orvo::platform
