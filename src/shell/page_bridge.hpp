#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <string_view>

#include "commands/dispatcher.hpp"
#include "core/json.hpp"

namespace orvo::shell {

// The answer a request of the page waits for, owned until it is given, on the main thread, once. One
// dropped unanswered tells the page that the application is closing.
class PageReply {
 public:
  PageReply(WebKitScriptMessageReply* reply, JSCContext* context);
  PageReply(PageReply&& other) noexcept;
  PageReply& operator=(PageReply&&) = delete;
  PageReply(const PageReply&) = delete;
  PageReply& operator=(const PageReply&) = delete;
  ~PageReply();

  void answer(const commands::Reply& reply);

 private:
  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
};

// Takes one command request of the page, on the main thread, and answers it there, at once or later.
using RequestHandler = std::function<void(std::string command, Json arguments, PageReply reply)>;

// Defines the page-side interface in the application's own pages and carries their requests to `handler`.
// The script message handler is visible only in a script world of the shell's own, which only our
// top-level page gets, and a request is answered only while the view shows our page.
void install_page_bridge(WebKitWebView* view, RequestHandler handler);

// Delivers a back-end event to the page's listeners. Dropped when the view shows no page of ours.
void emit_to_page(WebKitWebView* view, std::string_view event, const Json& payload);

}  // namespace orvo::shell
