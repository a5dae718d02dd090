#include "platform/pdf.hpp"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

#include "core/fd.hpp"
#include "core/text.hpp"
#include "platform/files.hpp"
#include "platform/folders.hpp"
#include "platform/links.hpp"
#include "platform/process.hpp"

namespace orvo::platform {
namespace {

namespace fs = std::filesystem;

// A page prints in about a second; a browser still busy after this long is hung, not slow.
constexpr std::chrono::seconds kBrowserTimeout{60};

constexpr const char* kBrowsers[] = {"chromium", "google-chrome", "microsoft-edge"};

std::optional<fs::path> find_browser() {
  for (const char* name : kBrowsers)
    if (auto found = find_program(name)) return found;
  return std::nullopt;
}

// A file:// URI with every byte outside the unreserved set percent-encoded.
std::optional<std::string> file_uri(const fs::path& path) {
  std::unique_ptr<gchar, decltype(&g_free)> uri(g_filename_to_uri(path.c_str(), nullptr, nullptr), &g_free);
  if (!uri) return std::nullopt;
  return std::string(uri.get());
}

// The process's file-creation mask, read without changing it (setting it to read it would race with
// other threads creating files); none when /proc cannot tell.
std::optional<mode_t> current_umask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (!line.starts_with("Umask:")) continue;
    const auto digits = line.find_first_not_of(" \t", 6);
    if (digits == std::string::npos) return std::nullopt;
    mode_t mask = 0;
    if (std::from_chars(line.data() + digits, line.data() + line.size(), mask, 8).ec != std::errc())
      return std::nullopt;
    return mask;
  }
  return std::nullopt;
}

// The file the browser prints into: a hidden name of its own beside the target, so a half-written or empty
// print never takes the target's place. Removed unless it was moved over the target.
class PartialPdf {
 public:
  static std::optional<PartialPdf> create(const fs::path& folder) {
    std::string pattern = (folder / ".orvo-print-XXXXXX.pdf").string();
    core::UniqueFd file(::mkstemps(pattern.data(), 4));
    if (!file) return std::nullopt;
    return PartialPdf(fs::path(pattern));
  }
  PartialPdf(PartialPdf&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
  PartialPdf& operator=(PartialPdf&&) = delete;
  ~PartialPdf() {
    if (path_.empty()) return;
    std::error_code ignored;
    fs::remove(path_, ignored);
  }

  const fs::path& path() const { return path_; }

  // Moves a non-empty print over `target`, with the mode any new file gets (0666 less the umask) rather
  // than the private one it was made with; false leaves the target as it was.
  bool replace(const fs::path& target) {
    const core::UniqueFd file(::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (!file || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0) return false;
    // Without a umask to go by, or on a file system that keeps no modes, the print stays private: that
    // is no reason to lose it.
    if (const auto mask = current_umask()) ::fchmod(file.get(), 0666 & ~*mask);
    if (::rename(path_.c_str(), target.c_str()) != 0) return false;
    path_.clear();
    return true;
  }

 private:
  explicit PartialPdf(fs::path path) : path_(std::move(path)) {}
  fs::path path_;
};

std::vector<std::string> browser_arguments(const fs::path& profile, const fs::path& output,
                                           const std::string& page_uri) {
  std::vector<std::string> arguments = {
      "--headless", "--disable-gpu", "--no-pdf-header-footer", "--user-data-dir=" + profile.string(),
      // Nothing to fetch, update or sign in to: the page is a local file on a machine that may be offline.
      "--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run"};
  // Chromium refuses to start as root with its sandbox on.
  if (::geteuid() == 0) arguments.emplace_back("--no-sandbox");
  arguments.push_back("--print-to-pdf=" + output.string());
  arguments.push_back(page_uri);
  return arguments;
}

// The browser profile of one print, with scripts off: the sheet is a document, never a program, and prints
// the same without them. (The command-line switches that turn scripts off also stop the headless print.)
bool prepare_profile(const fs::path& profile) {
  std::error_code error;
  fs::create_directories(profile / "Default", error);
  return !error &&
         write_file(profile / "Default" / "Preferences",
                    R"({"profile":{"default_content_setting_values":{"javascript":2}}})", WriteMode::CreateNewPrivate);
}

}  // namespace

std::string sanitize_file_name(std::string_view name) {
  const std::string text = text::valid_utf8(name);
  std::string safe;
  safe.reserve(text.size());
  for (const unsigned char byte : text) {
    const bool kept =
        (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || byte == '-';
    if (kept)
      safe.push_back(static_cast<char>(byte));
    else if ((byte & 0xC0) != 0x80)
      safe.push_back('_');  // one per character: continuation bytes add none
  }
  return safe;
}

Result<std::string> create_whatsapp_pdf(const std::string& filename, const std::string& html) {
  if (text::is_blank(html)) return invalid("The print page is empty");
  std::string safe_name = sanitize_file_name(filename);
  if (safe_name.empty()) safe_name = "Orvo-Print";

  const auto documents = documents_dir();
  if (!documents || text::valid_utf8(documents->string()) != documents->string())
    return invalid("The user folder could not be found");
  const fs::path folder = *documents / "Orvo PDFs";
  std::error_code error;
  fs::create_directories(folder, error);
  if (error || !fs::is_directory(folder, error)) return invalid("Could not create the Orvo PDFs folder");
  const fs::path target = folder / (safe_name + ".pdf");

  // The page and the browser profile live in a folder only this user can enter, gone when this returns.
  auto work = PrivateTempDir::create("orvo-print-");
  if (!work) return invalid("Could not prepare the PDF print page");
  const fs::path page = work->path() / "page.html";
  if (!write_file(page, html, WriteMode::CreateNewPrivate)) return invalid("Could not prepare the PDF print page");
  const auto page_uri = file_uri(page);
  if (!page_uri) return invalid("Could not prepare the PDF print page");

  const auto browser = find_browser();
  if (!browser) return invalid("Chromium or Microsoft Edge is required to create the PDF");
  if (!prepare_profile(work->path() / "profile")) return invalid("Could not prepare the PDF print page");
  auto partial = PartialPdf::create(folder);
  if (!partial) return invalid("Could not create the PDF file");
  auto printed = run_program(browser->string(), browser_arguments(work->path() / "profile", partial->path(), *page_uri),
                             {.timeout = kBrowserTimeout});
  if (!printed) return invalid("Could not start Chromium or Microsoft Edge PDF creation");
  if (printed->exit_code != 0 || !partial->replace(target)) return invalid("Could not create the PDF file");

  if (!show_folder(folder)) return invalid("The PDF was created, but the Orvo PDFs folder could not be opened");
  return target.string();
}

}  // namespace orvo::platform
