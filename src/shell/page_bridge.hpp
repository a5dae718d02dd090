#pragma once

#include <webkit2/webkit2.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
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
// answered; without, the whole text is. Once `hand_piece` answers false nothing more is made, and what is
// answered is no whole reply.
std::string reply_text(const commands::Reply& reply, const std::function<bool(std::string)>& hand_piece = {});

// How far the makers of long replies, on the worker, may run ahead of the page that reads them: a piece is
// made only while fewer than a lead of pieces (some 24 MB), of all the page's replies together, are made and
// not yet sent, so what waits to be read stays bounded however many long replies are in flight, while one
// long reply may still be made whole as the page takes the one before. A reply's maker stops for good once the
// page that asked has gone, or the reply is given up (the application stops). Used on the worker and on the
// main thread.
class PieceLead {
 public:
  // What the replies to one view have made and not yet sent, and the count of the pages it has loaded.
  struct Shared {
    std::mutex mutex;
    std::condition_variable changed;
    int ahead = 0;
    std::uint64_t page = 0;
    // A close or an exit waits its turn: no maker waits for the page, which may have stopped reading.
    bool closing = false;
    // The view's page went away (a load, or its web process ended): its replies make no more pieces.
    void new_page();
    void set_closing(bool now_closing);
  };

  explicit PieceLead(std::shared_ptr<Shared> shared);

  // On the worker: waits until one more piece may be made; false once nobody will read it, and at once
  // while a close or an exit waits, which gives the reply up.
  bool make_room();
  // On the main thread: a piece went to the page.
  void sent();
  // Nobody will read the rest.
  void give_up();
  // Any thread: the page that asked has gone, or the reply was given up.
  bool page_gone() const;
  // Any thread: a close or an exit waits its turn.
  bool closing() const;

 private:
  bool gone_locked() const;

  const std::shared_ptr<Shared> shared_;
  const std::uint64_t page_;
  int ahead_ = 0;  // this reply's pieces among the shared ones
  bool given_up_ = false;
};

// The answer a request of the page waits for, owned until it is given, on the main thread, once. One
// dropped unanswered tells the page that the application is closing.
class PageReply {
 public:
  struct HeldPieces;
  PageReply(WebKitScriptMessageReply* reply, std::shared_ptr<HeldPieces> held);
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
  // No answer will come: a long reply begun fails in the page at its next piece, any other is answered
  // that the application is closing.
  void drop();
  // A long text made elsewhere as it goes: a piece that more follow, each handed over as soon as it is
  // made, so that the page parses one while the next is made; `answer` then gives the last.
  void answer_piece(std::string piece);
  // The pace of this reply's pieces, for whoever makes them.
  const std::shared_ptr<PieceLead>& lead() const { return lead_; }

 private:
  void release();
  void hold_piece(std::string piece, bool last);

  WebKitScriptMessageReply* reply_;
  std::shared_ptr<HeldPieces> held_;
  std::shared_ptr<PieceLead> lead_;
  std::uint64_t streaming_ = 0;  // the held reply's number, from its first piece until its last
};

// Takes one command request of the page, on the main thread, and answers it there, at once or later.
using RequestHandler = std::function<void(std::string command, Json arguments, PageReply reply)>;

// Defines the page-side interface in the application's own pages and carries their requests to `handler`.
// The script message handlers are visible only in a script world of the shell's own, which only our
// top-level page gets, and a request is answered only while the view shows our page. The protocol between
// the page, that world and this bridge: src/shell/README.md.
void install_page_bridge(WebKitWebView* view, RequestHandler handler);

// While a close or an exit waits its turn, no long reply waits for the page to take its pieces: the page
// may have stopped reading (its process stopped, its script busy), and a reply waiting for it would hold the
// close behind it for ever. The reply being made ends at its next piece, failed in the page, and so does
// every long reply until `closing` is false again (the close was cancelled).
void set_window_closing(WebKitWebView* view, bool closing);

// Delivers a back-end event to the page's listeners. Dropped when the view shows no page of ours.
void emit_to_page(WebKitWebView* view, std::string_view event, const Json& payload);

}  // namespace orvo::shell
