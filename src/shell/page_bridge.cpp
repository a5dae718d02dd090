#include "shell/page_bridge.hpp"

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/embedded_files.hpp"
#include "shell/glib_ptr.hpp"
#include "shell/page_origin.hpp"

// The protocol this file speaks with the bridge's world (bridge_world.js): src/shell/README.md.
namespace orvo::shell {
namespace {

// The bridge's world posts the page's requests to the first and asks for the pieces of a long reply through
// the second, which nothing of the page's own world can make it post to.
constexpr const char* kHandlerName = "orvo";
constexpr const char* kPieceHandlerName = "orvo-piece";
// About the text the page parses within one frame's budget.
constexpr std::size_t kSliceBytes = 256 * 1024;
// The most of a reply's text the main loop makes into a string and sends at a stretch: about 2 ms of the
// loop's time. A quarter of that took four times the round trips, a tenth longer in all for 23 MB
// (bench/reply_handoff), and stopped the loop no less.
constexpr std::size_t kPieceBytes = 1024 * 1024;
constexpr const char* kBridgeWorld = "orvo-bridge";
// The pieces that the makers of long replies may be ahead of the page, all replies together: more than the
// large shop's longest reply (its purchases, some 20 MB), so that the worker goes on to the page's next
// command while the page takes that reply, as the page's screens expect when they ask for their longest
// list first.
constexpr int kLeadPieces = 24;

}  // namespace

// The long replies whose pieces the page asks for one after the other, by the number its first answer gave
// it: for each, the pieces made and not yet asked for, and the page's request for the next one while that
// is still being made. On the main thread only.
struct PageReply::HeldPieces {
  struct Reply {
    explicit Reply(std::shared_ptr<PieceLead> lead) : lead(std::move(lead)) {}
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;
    // A page that goes away, or a reply that ends unmade, leaves no request for a piece unanswered, and
    // its maker makes no more.
    ~Reply() {
      lead->give_up();
      if (asking) webkit_script_message_reply_return_error_message(asking, "The reply is no longer held");
      forget_asking();
    }
    void forget_asking() {
      if (asking) webkit_script_message_reply_unref(asking);
      asking = nullptr;
    }

    std::shared_ptr<PieceLead> lead;
    std::deque<std::string> made;
    bool complete = false;  // the last piece is among those made
    WebKitScriptMessageReply* asking = nullptr;
  };
  std::map<std::uint64_t, Reply> replies;
  std::uint64_t last_id = 0;
  // Shared with the worker: a request of a page since gone is not run, and holds no pieces that nobody will
  // ask for.
  std::shared_ptr<PieceLead::Shared> lead = std::make_shared<PieceLead::Shared>();
};

void PieceLead::Shared::new_page() {
  {
    std::lock_guard lock(mutex);
    ++page;
  }
  changed.notify_all();
}

void PieceLead::Shared::set_closing(bool now_closing) {
  {
    std::lock_guard lock(mutex);
    closing = now_closing;
  }
  changed.notify_all();
}

PieceLead::PieceLead(std::shared_ptr<Shared> shared)
    : shared_(std::move(shared)), page_([&] {
        std::lock_guard lock(shared_->mutex);
        return shared_->page;
      }()) {}

bool PieceLead::gone_locked() const { return given_up_ || shared_->page != page_; }

bool PieceLead::make_room() {
  std::unique_lock lock(shared_->mutex);
  shared_->changed.wait(lock, [&] { return gone_locked() || shared_->closing || shared_->ahead < kLeadPieces; });
  if (gone_locked()) return false;
  if (shared_->closing) {
    lock.unlock();
    give_up();
    return false;
  }
  ++ahead_;
  ++shared_->ahead;
  return true;
}

void PieceLead::sent() {
  {
    std::lock_guard lock(shared_->mutex);
    // A text made whole goes in pieces that no maker counted.
    if (ahead_ == 0) return;
    --ahead_;
    --shared_->ahead;
  }
  shared_->changed.notify_all();
}

void PieceLead::give_up() {
  {
    std::lock_guard lock(shared_->mutex);
    given_up_ = true;
    shared_->ahead -= ahead_;
    ahead_ = 0;
  }
  shared_->changed.notify_all();
}

bool PieceLead::page_gone() const {
  std::lock_guard lock(shared_->mutex);
  return gone_locked();
}

bool PieceLead::closing() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->closing;
}

namespace {

struct Bridge {
  WebKitWebView* view;
  RequestHandler handler;
  std::shared_ptr<PageReply::HeldPieces> held = std::make_shared<PageReply::HeldPieces>();
};

// A reply goes as the text of WebKit's error answer, which makes no JavaScript value in this process: the
// page's relay reads it as the rejection's message and tells a reply by its first character (README, "A
// request and its reply"). A value answer must be made in the JavaScript context WebKit keeps for this
// process's values, which it drops once idle for ten seconds and which no interface hands out: made in the
// context of its message when it answers later, or in a context of its own, the value left WebKit's string
// tables holding freed strings, and the process ended in WebKit's allocator or at the next drop of a context.
void return_text(WebKitScriptMessageReply* reply, const std::string& text) {
  webkit_script_message_reply_return_error_message(reply, text.c_str());
}

// Hands `text` on a piece at a time while more than a piece of it is left and `hand` takes them (answers
// true); answers where the rest begins. A piece never ends inside a character, since each is decoded from
// UTF-8 on its own.
template <class Hand>
std::size_t hand_pieces(std::string_view text, Hand&& hand) {
  std::size_t start = 0;
  while (text.size() - start > kPieceBytes) {
    std::size_t end = start + kPieceBytes;
    while ((static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    if (!hand(std::string(text.substr(start, end - start)))) break;
    start = end;
  }
  return start;
}

// Answers the page's request for the next piece once that piece is made: "+" before a piece that more
// follow, "=" before the last.
void send_if_asked(PageReply::HeldPieces& held, std::map<std::uint64_t, PageReply::HeldPieces::Reply>::iterator entry) {
  auto& reply = entry->second;
  if (!reply.asking || reply.made.empty()) return;
  const bool last = reply.complete && reply.made.size() == 1;
  std::string text;
  text.reserve(reply.made.front().size() + 1);
  text += last ? '=' : '+';
  text += reply.made.front();
  reply.made.pop_front();
  return_text(reply.asking, text);
  reply.forget_asking();
  if (last) return void(held.replies.erase(entry));
  reply.lead->sent();
}

using ParsedRequest = std::expected<Json, std::string>;

// The message, parsed, when it comes from the application's page; otherwise it is refused here.
std::optional<ParsedRequest> request_of_our_page(const Bridge& bridge, JSCValue* message,
                                                 WebKitScriptMessageReply* reply) {
  const char* page = webkit_web_view_get_uri(bridge.view);
  if (!page || !is_own_page_uri(page) || !jsc_value_is_string(message)) {
    webkit_script_message_reply_return_error_message(reply,
                                                     "Request refused: it does not come from the application's page");
    return std::nullopt;
  }
  GCharPtr text(jsc_value_to_string(message));
  return parse_request(text.get());
}

// The bridge's world asking for the next piece of a long reply: {"piece": id}.
gboolean on_piece_request(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                          gpointer data) {
  auto& bridge = *static_cast<Bridge*>(data);
  const auto request = request_of_our_page(bridge, message, reply);
  if (!request) return TRUE;
  auto& replies = bridge.held->replies;
  const Json id = *request && (*request)->is_object() ? (*request)->value("piece", Json()) : Json();
  const auto held = id.is_number_unsigned() ? replies.find(id.get<std::uint64_t>()) : replies.end();
  if (held == replies.end() || held->second.asking) {
    webkit_script_message_reply_return_error_message(reply, "The reply is no longer held");
    return TRUE;
  }
  held->second.asking = webkit_script_message_reply_ref(reply);
  send_if_asked(*bridge.held, held);
  return TRUE;
}

gboolean on_request(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data) {
  auto& bridge = *static_cast<Bridge*>(data);
  auto parsed = request_of_our_page(bridge, message, reply);
  if (!parsed) return TRUE;
  auto& request = *parsed;
  PageReply pending(reply, bridge.held);
  if (!request || !request->is_object() || !request->contains("cmd") || !(*request)["cmd"].is_string()) {
    pending.answer({false, Json("The request is not a command")});
    return TRUE;
  }
  Json arguments = request->contains("args") ? std::move((*request)["args"]) : Json::object();
  bridge.handler(std::move((*request)["cmd"].get_ref<std::string&>()), std::move(arguments), std::move(pending));
  return TRUE;
}

void forget_page(PageReply::HeldPieces& held) {
  held.lead->new_page();
  held.replies.clear();
}

void add_script(WebKitUserContentManager* manager, const std::string& source, const char* world) {
  static const char* const allowed[] = {kOwnPagesPattern, nullptr};
  WebKitUserScript* script =
      world ? webkit_user_script_new_for_world(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, allowed, nullptr)
            : webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allowed, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

}  // namespace

PageReply::PageReply(WebKitScriptMessageReply* reply, std::shared_ptr<HeldPieces> held)
    : reply_(webkit_script_message_reply_ref(reply)),
      held_(std::move(held)),
      lead_(std::make_shared<PieceLead>(held_->lead)) {}

PageReply::PageReply(PageReply&& other) noexcept
    : reply_(other.reply_), held_(std::move(other.held_)), lead_(std::move(other.lead_)), streaming_(other.streaming_) {
  other.reply_ = nullptr;
  other.streaming_ = 0;
}

// A reply dropped midway: the page's request for its next piece fails rather than waiting for ever.
PageReply::~PageReply() { drop(); }

void PageReply::drop() {
  // Its held pieces go, and the page's request for the next one fails.
  if (streaming_) held_->replies.erase(std::exchange(streaming_, 0));
  if (reply_) answer({false, Json("The application is closing")});
}

void PageReply::release() {
  webkit_script_message_reply_unref(reply_);
  reply_ = nullptr;
}

std::string reply_text(const commands::Reply& reply, const std::function<bool(std::string)>& hand_piece) {
  if (!reply.ok || !reply.value.is_array()) return dump_json(Json{{reply.ok ? "ok" : "error", reply.value}});
  std::string text = "{\"ok\":[";
  std::size_t line_bytes = text.size();
  bool first_line = true;
  bool line_empty = true;
  for (const Json& element : reply.value) {
    if (line_bytes >= kSliceBytes) {
      text += first_line ? "]}\n[" : "]\n[";
      line_bytes = 1;
      first_line = false;
      line_empty = true;
    }
    if (!line_empty) text += ',';
    const std::size_t before = text.size();
    text += dump_json(element);
    line_bytes += text.size() - before + (line_empty ? 0 : 1);
    line_empty = false;
    if (hand_piece && text.size() > kPieceBytes) {
      const std::size_t handed = hand_pieces(text, hand_piece);
      if (text.size() - handed > kPieceBytes) return {};  // nobody takes the rest
      text.erase(0, handed);
    }
  }
  text += first_line ? "]}" : "]";
  return text;
}

// Making a JavaScript string of tens of megabytes and sending it holds the main loop for a second or more;
// a piece of a megabyte, a few milliseconds. Measured side by side (bench/reply_handoff), this
// beats the page reading the reply from our scheme as a stream, which also needs the page's policy to let
// it fetch; an ArrayBuffer, which would cost least, a script message reply does not carry.
void PageReply::answer(std::string text) {
  if (streaming_) return hold_piece(std::move(text), true);
  if (!reply_) return;
  if (text.size() <= kPieceBytes) {
    return_text(reply_, text);
    release();
    return;
  }
  // A long text made whole: it goes in the same pieces as one made a piece at a time.
  const std::size_t rest = hand_pieces(text, [this](std::string piece) {
    answer_piece(std::move(piece));
    return true;
  });
  answer(text.substr(rest));
}

void PageReply::answer_piece(std::string piece) {
  if (!streaming_) {
    if (!reply_) return;
    if (lead_->page_gone()) {
      // The page that asked is gone: its request fails, and the rest of the reply is made no further.
      webkit_script_message_reply_return_error_message(reply_, "The reply is no longer held");
      release();
      lead_->give_up();
      return;
    }
    streaming_ = ++held_->last_id;
    held_->replies.try_emplace(streaming_, lead_);
    return_text(reply_, "*" + std::to_string(streaming_) + "\n" + piece);
    release();
    lead_->sent();
    return;
  }
  hold_piece(std::move(piece), false);
}

// A piece after the first, kept until the page asks for it; the last ends the reply.
void PageReply::hold_piece(std::string piece, bool last) {
  const auto held = held_->replies.find(streaming_);
  if (last) streaming_ = 0;
  if (held == held_->replies.end()) return;  // the page went away
  held->second.made.push_back(std::move(piece));
  held->second.complete = last;
  send_if_asked(*held_, held);
}

void install_page_bridge(WebKitWebView* view, RequestHandler handler) {
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
  auto* bridge = new Bridge{view, std::move(handler)};
  g_object_set_data_full(G_OBJECT(manager), "orvo-bridge", bridge,
                         [](gpointer owned) { delete static_cast<Bridge*>(owned); });

  // Each of the two is one expression; the installer is called with the transport, both out of the page's
  // own names.
  const std::string page_side = "(() => {\nconst install =\n" + std::string(page_interface_script()) +
                                "\nconst transport =\n" + std::string(world_transport_script()) +
                                "\ninstall(transport);\n})();";
  add_script(manager, page_side, nullptr);
  add_script(manager, std::string(bridge_world_script()), kBridgeWorld);

  g_signal_connect(manager, "script-message-with-reply-received::orvo", G_CALLBACK(on_request), bridge);
  g_signal_connect(manager, "script-message-with-reply-received::orvo-piece", G_CALLBACK(on_piece_request), bridge);
  // A page that goes away, by a load or with its web process, asks for no more pieces and has nothing more
  // run: its requests still waiting are dropped.
  g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                     if (event == WEBKIT_LOAD_STARTED) forget_page(*static_cast<Bridge*>(data)->held);
                   }),
                   bridge);
  g_signal_connect(view, "web-process-terminated",
                   G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
                     forget_page(*static_cast<Bridge*>(data)->held);
                   }),
                   bridge);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kHandlerName, kBridgeWorld);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kPieceHandlerName, kBridgeWorld);
}

void set_window_closing(WebKitWebView* view, bool closing) {
  auto* bridge =
      static_cast<Bridge*>(g_object_get_data(G_OBJECT(webkit_web_view_get_user_content_manager(view)), "orvo-bridge"));
  if (bridge) bridge->held->lead->set_closing(closing);
}

void emit_to_page(WebKitWebView* view, std::string_view event, const Json& payload) {
  const char* page = webkit_web_view_get_uri(view);
  if (!page || !is_own_page_uri(page)) return;
  const std::string script = "window.__ORVO_SHELL__?.emit(" + dump_json(Json(event)) + ", " + dump_json(payload) + ");";
  webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

}  // namespace orvo::shell
