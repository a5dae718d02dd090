#pragma once

#include <cstddef>
#include <span>
#include <string_view>

// Defined by the source file that the build generates from the bundled page (tools/embed_page.cpp).
namespace orvo::shell {

// One file of the page, stored Brotli-compressed in the program.
struct EmbeddedFile {
  std::string_view path;  // as the page requests it, e.g. "/index.html"
  std::string_view mime_type;
  std::span<const unsigned char> brotli;
  std::size_t size;  // decompressed
};

// The page refers to its icon by this fixed path.
inline constexpr std::string_view kIconPath = "/assets/icon-CMCKcnEX.ico";

// The page's four files: the HTML page, its script, its style sheet and the icon.
std::span<const EmbeddedFile> embedded_files();

// The policy of the page's meta element, sent as a header with every file the shell serves.
std::string_view content_security_policy();

// The shell's own scripts that are injected into the page before it runs.
std::string_view page_interface_script();
std::string_view world_transport_script();
std::string_view bridge_world_script();

}  // namespace orvo::shell
