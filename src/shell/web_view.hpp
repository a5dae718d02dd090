#pragma once

#include <webkit2/webkit2.h>

#include "shell/page_bridge.hpp"

namespace orvo::shell {

// A web view for the application's page: the embedded files under our scheme, the command bridge, confined
// navigation, and website data kept in memory only, so the web view writes nothing of its own to disk
// (least of all into the application-data folder), painted as the display's GL paints best
// (`paint_policy`). Not yet loading anything.
WebKitWebView* create_page_view(RequestHandler handler);

// The parts without the navigation confinement, for tests that must show a page of another origin.
WebKitWebView* create_unconfined_page_view(RequestHandler handler);

}  // namespace orvo::shell
