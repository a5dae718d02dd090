#pragma once

#include <webkit2/webkit2.h>

namespace orvo::shell {

// Keeps every frame of the view on the application's own page: navigation elsewhere is refused, no new
// window opens and nothing is downloaded.
void confine_navigation(WebKitWebView* view);

}  // namespace orvo::shell
