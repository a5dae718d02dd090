#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string_view>

#include "commands/dispatcher.hpp"
#include "core/json.hpp"

namespace orvo::shell {

// Answers one command request of the page, on the main thread, before it returns.
using RequestHandler = std::function<commands::Reply(std::string_view command, const Json& arguments)>;

// Defines the page-side interface in the application's own pages and carries their requests to `handler`.
// The script message handler is visible only in a script world of the shell's own, which only our
// top-level page gets, and a request is answered only while the view shows our page.
void install_page_bridge(WebKitWebView* view, RequestHandler handler);

// Delivers a back-end event to the page's listeners. Dropped when the view shows no page of ours.
void emit_to_page(WebKitWebView* view, std::string_view event, const Json& payload);

}  // namespace orvo::shell
