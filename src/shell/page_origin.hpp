#pragma once

#include <string_view>

namespace orvo::shell {

// The page is served from memory under this scheme and host.
inline constexpr const char* kPageScheme = "orvo";
inline constexpr const char* kStartUri = "orvo://localhost/index.html";
// What a user script's allow list matches: every page of our origin.
inline constexpr const char* kOwnPagesPattern = "orvo://localhost/*";

// True for a URI of the application's own page: our scheme and host, no user, no port.
bool is_own_page_uri(std::string_view uri);

// True for what a frame of our page may show: our own page, or an empty document that takes our origin.
bool is_allowed_frame_uri(std::string_view uri);

}  // namespace orvo::shell
