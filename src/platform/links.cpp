#include "platform/links.hpp"

#include "platform/process.hpp"

namespace orvo::platform {

Result<void> open_whatsapp(const std::string& url) {
  // Only the prefix is checked: it fixes the scheme and host, and keeps the argument from ever reading as
  // an option or a local file to xdg-open.
  if (!url.starts_with(kWhatsAppLinkPrefix)) return invalid("Invalid WhatsApp link");
  if (!start_program("xdg-open", {url})) return invalid("Could not open WhatsApp in the default browser");
  return {};
}

Result<void> show_folder(const std::filesystem::path& folder) { return start_program("xdg-open", {folder.string()}); }

}  // namespace orvo::platform
