#pragma once

// The file and folder dialogs the page cannot show itself (a web view knows no real file-system paths),
// shown with zenity. Each answers the chosen path, or none when the user cancelled, and fails with a
// sentence for the user when no dialog could be shown.

#include <optional>
#include <string>

#include "core/app_error.hpp"

namespace orvo::platform {

// An existing database copy to restore from.
Result<std::optional<std::string>> browse_backup_file();

// A folder for automatic copies.
Result<std::optional<std::string>> browse_backup_folder();

// Asks where to save a report, suggesting `filename` with every "/" and "\" made "_", and writes `content`
// there byte for byte, replacing any file of that name. The file is the path exactly as chosen; the answer
// is that path as valid text (U+FFFD for bytes that are not UTF-8). Nothing is written when the user cancels.
Result<std::optional<std::string>> export_csv(const std::string& filename, const std::string& content);

}  // namespace orvo::platform
