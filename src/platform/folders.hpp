#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/app_error.hpp"

namespace orvo::platform {

// The roaming application-data folder of this application: $XDG_DATA_HOME when set and absolute, else
// $HOME/.local/share, joined with the application identifier. None when neither can be found.
std::optional<std::filesystem::path> application_data_dir();

// The user's Documents folder ($HOME/Documents), or none without a home folder.
std::optional<std::filesystem::path> documents_dir();

// A fresh folder that only this user can enter (mode 0700), made by mkdtemp under $TMPDIR (when set and
// absolute) or /tmp, and removed with everything in it when dropped.
class PrivateTempDir {
 public:
  // `prefix` begins the folder's name; six random characters follow it.
  static Result<PrivateTempDir> create(const std::string& prefix);

  PrivateTempDir(PrivateTempDir&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
  PrivateTempDir& operator=(PrivateTempDir&&) = delete;
  PrivateTempDir(const PrivateTempDir&) = delete;
  PrivateTempDir& operator=(const PrivateTempDir&) = delete;
  ~PrivateTempDir();

  const std::filesystem::path& path() const { return path_; }

 private:
  explicit PrivateTempDir(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path path_;
};

}  // namespace orvo::platform
