#include "platform/pickers.hpp"

#include <string_view>
#include <vector>

#include "core/text.hpp"
#include "platform/display.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"

namespace orvo::platform {
namespace {

// GTK's words, untranslated, when zenity could not open its display; it then exits 1, as for a cancel.
constexpr std::string_view kNoDisplay = "cannot open display";

// Runs zenity with `arguments`, waits for the user and answers the chosen path as zenity printed it, bytes
// that are not UTF-8 included, without its line break; none for a cancel. zenity exits 0 with the path and
// a line break on its standard output, and 1 when the dialog was cancelled or closed; any other end is a
// failure. It also exits 1 when it has no display, so a display that is not there is caught first, and
// zenity's own report that it could not open one (a refused connection, a display on another host) is not
// taken for a cancel. Its standard error is no sign of failure by itself: a dialog that works writes
// warnings there too.
Result<std::optional<std::string>> run_dialog(const std::vector<std::string>& arguments, const char* failure) {
  if (!display_reachable()) return invalid(failure);
  auto outcome = run_program("zenity", arguments, {.capture_output = true, .capture_error_output = true});
  if (!outcome || !outcome->exit_code) return invalid(failure);
  if (*outcome->exit_code == 1) {
    if (outcome->error_output.find(kNoDisplay) != std::string::npos) return invalid(failure);
    return std::nullopt;
  }
  if (*outcome->exit_code != 0) return invalid(failure);
  std::string chosen = std::move(outcome->output);
  if (chosen.ends_with('\n')) chosen.pop_back();
  if (text::is_blank(text::valid_utf8(chosen))) return std::nullopt;
  return chosen;
}

// A chosen path as the page gets it: trimmed, and valid text, since it travels as a JSON string.
Result<std::optional<std::string>> as_text(Result<std::optional<std::string>> chosen) {
  if (!chosen || !*chosen) return chosen;
  return text::trimmed(text::valid_utf8(**chosen));
}

// The name is one argument of its own, so no character of it needs protecting from a script; only the
// folder separators go, so the suggestion stays a plain file name.
std::string suggested_csv_name(std::string name) {
  for (char& c : name)
    if (c == '/' || c == '\\') c = '_';
  return name;
}

}  // namespace

Result<std::optional<std::string>> browse_backup_file() {
  return as_text(run_dialog(
      {"--file-selection", "--title=Choose a Orvo database backup", "--file-filter=Orvo SQLite backup (*.db) | *.db"},
      "Could not open file browser"));
}

Result<std::optional<std::string>> browse_backup_folder() {
  return as_text(run_dialog({"--file-selection", "--directory", "--title=Choose a Orvo backup folder"},
                            "Could not open folder browser"));
}

Result<std::optional<std::string>> export_csv(const std::string& filename, const std::string& content) {
  ORVO_TRY(chosen, run_dialog({"--file-selection", "--save", "--confirm-overwrite", "--title=Save CSV report",
                               "--file-filter=CSV files (*.csv) | *.csv", "--filename=" + suggested_csv_name(filename)},
                              "Could not open the CSV save window"));
  if (!chosen) return std::nullopt;
  // The file is the one chosen, byte for byte; only the answer is made valid text.
  if (!write_file(*chosen, content, WriteMode::CreateOrReplace)) return invalid("Could not save the CSV file");
  return text::valid_utf8(*chosen);
}

}  // namespace orvo::platform
