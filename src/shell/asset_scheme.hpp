#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <string_view>

#include "core/app_error.hpp"
#include "shell/embedded_files.hpp"

namespace orvo::shell {

// The embedded file the page asks for by this path ("/" means the page itself), or null.
const EmbeddedFile* find_embedded_file(std::string_view path);

Result<std::string> decompress(const EmbeddedFile& file);

// Serves the embedded files under our scheme, registered as secure and CORS-enabled so the page's module
// script and style sheet load with their crossorigin attribute.
void register_asset_scheme(WebKitWebContext* context);

}  // namespace orvo::shell
