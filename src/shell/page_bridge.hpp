#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "commands/dispatcher.hpp"
#include "core/json.hpp"

namespace orvo::shell {

// The reply as the page's interface reads it: {"ok":value} or {"error":value} as compact JSON on one line.
// A long list is cut after its first slice, each further slice of the list's elements on a line of its
// own, as a JSON array, so that the page can parse it a slice at a time and go on drawing between slices.
// Compact JSON escapes every line feed inside its strings, so a line feed only ever ends a slice. Made
// wherever the reply is made (the command queue's worker), never on the main thread for a long list.
// Given `hand_piece`, the text goes to it a piece (a megabyte) at a time as it is made, and the rest is
// answered; without, the whole text is.
std::string reply_text(const commands::Reply& reply, const std::function<void(std::string)>& hand_piece = {});

// The answer a request of the page waits for, owned until it is given, on the main thread, once. One
// dropped unanswered tells the page that the application is closing.
class PageReply {
 public:
  struct HeldPieces;
  PageReply(WebKitScriptMessageReply* reply, JSCContext* context, std::shared_ptr<HeldPieces> held);
  PageReply(PageReply&& other) noexcept;
  PageReply& operator=(PageReply&&) = delete;
  PageReply(const PageReply&) = delete;
  PageReply& operator=(const PageReply&) = delete;
  ~PageReply();

  // A short text goes whole. A long one goes in pieces of a megabyte: the first answers the request, and
  // the bridge's world asks for each further one, so the main loop never makes and sends more than one
  // piece's string at a stretch (a few milliseconds).
  void answer(std::string text);
  void answer(const commands::Reply& reply) { answer(reply_text(reply)); }
  // A long text made elsewhere as it goes: a piece that more follow, each handed over as soon as it is
  // made, so that the page parses one while the next is made; `answer` then gives the last.
  void answer_piece(std::string piece);

 private:
  void release();
  void hold_piece(std::string piece, bool last);

  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
  std::shared_ptr<HeldPieces> held_;
  std::uint64_t page_;           // the page that asked, as counted by held_
  std::uint64_t streaming_ = 0;  // the held reply's number, from its first piece until its last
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
