#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/embedded_files.hpp"

namespace orvo::shell {

// The application's one window ("main"): titled with the product name, 800 by 600, resizable, showing the
// web view, with the application icon. Shown at once.
GtkWidget* create_main_window(WebKitWebView* view, const EmbeddedFile& icon);

}  // namespace orvo::shell
