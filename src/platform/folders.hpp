#pragma once

#include <filesystem>
#include <optional>

namespace orvo::platform {

// The roaming application-data folder of this application: $XDG_DATA_HOME when set and absolute, else
// $HOME/.local/share, joined with the application identifier. None when neither can be found.
std::optional<std::filesystem::path> application_data_dir();

// The user's Documents folder ($HOME/Documents), or none without a home folder.
std::optional<std::filesystem::path> documents_dir();

}  // namespace orvo::platform
