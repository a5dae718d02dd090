#include "shell/page_bridge.hpp"

#include <map>
#include <string>
#include <vector>

#include "shell/embedded_files.hpp"
#include "shell/glib_ptr.hpp"
#include "shell/page_origin.hpp"

namespace orvo::shell {
namespace {

constexpr const char* kHandlerName = "orvo";
// About the text the page parses within one frame's budget.
constexpr std::size_t kSliceBytes = 256 * 1024;
// The most of a reply's text the main loop makes into a string and sends at a stretch: about 2 ms of the
// loop's time. A quarter of that took four times the round trips, a tenth longer in all for 23 MB
// (bench/reply_handoff), and stopped the loop no less.
constexpr std::size_t kPieceBytes = 1024 * 1024;
constexpr const char* kBridgeWorld = "orvo-bridge";

}  // namespace

// The pieces of long replies that the page has still to ask for, by the number its first answer gave it.
struct PageReply::HeldPieces {
  struct Reply {
    std::string text;
    std::vector<std::pair<std::size_t, std::size_t>> pieces;  // start and length in text
    std::size_t next = 1;
  };
  std::map<std::uint64_t, Reply> replies;
  std::uint64_t last_id = 0;
};

namespace {

struct Bridge {
  WebKitWebView* view;
  RequestHandler handler;
  std::shared_ptr<PageReply::HeldPieces> held = std::make_shared<PageReply::HeldPieces>();
};

void return_text(WebKitScriptMessageReply* reply, JSCContext* context, std::string_view text) {
  GBytes* bytes = g_bytes_new_static(text.data(), text.size());
  GObjectPtr<JSCValue> value(jsc_value_new_string_from_bytes(context, bytes));
  g_bytes_unref(bytes);
  webkit_script_message_reply_return_value(reply, value.get());
}

// A request of the bridge's world for the next piece of a long reply: {"piece": id}.
bool answer_next_piece(Bridge& bridge, const Json& request, WebKitScriptMessageReply* reply, JSCContext* context) {
  if (!request.is_object() || !request.contains("piece") || !request["piece"].is_number_unsigned()) return false;
  auto& replies = bridge.held->replies;
  const auto held = replies.find(request["piece"].get<std::uint64_t>());
  if (held == replies.end()) {
    webkit_script_message_reply_return_error_message(reply, "The reply is no longer held");
    return true;
  }
  const auto [start, length] = held->second.pieces[held->second.next++];
  return_text(reply, context, std::string_view(held->second.text).substr(start, length));
  if (held->second.next == held->second.pieces.size()) replies.erase(held);
  return true;
}

gboolean on_request(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data) {
  auto& bridge = *static_cast<Bridge*>(data);
  const char* page = webkit_web_view_get_uri(bridge.view);
  if (!page || !is_own_page_uri(page) || !jsc_value_is_string(message)) {
    webkit_script_message_reply_return_error_message(reply,
                                                     "Request refused: it does not come from the application's page");
    return TRUE;
  }
  GCharPtr text(jsc_value_to_string(message));
  auto request = parse_request(text.get());
  if (request && answer_next_piece(bridge, *request, reply, jsc_value_get_context(message))) return TRUE;
  PageReply pending(reply, jsc_value_get_context(message), bridge.held);
  if (!request || !request->is_object() || !request->contains("cmd") || !(*request)["cmd"].is_string()) {
    pending.answer({false, Json("The request is not a command")});
    return TRUE;
  }
  Json arguments = request->contains("args") ? std::move((*request)["args"]) : Json::object();
  bridge.handler(std::move((*request)["cmd"].get_ref<std::string&>()), std::move(arguments), std::move(pending));
  return TRUE;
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

PageReply::PageReply(WebKitScriptMessageReply* reply, JSCContext* context, std::shared_ptr<HeldPieces> held)
    : reply_(webkit_script_message_reply_ref(reply)),
      context_(JSC_CONTEXT(g_object_ref(context))),
      held_(std::move(held)) {}

PageReply::PageReply(PageReply&& other) noexcept
    : reply_(other.reply_), context_(other.context_), held_(std::move(other.held_)) {
  other.reply_ = nullptr;
  other.context_ = nullptr;
}

PageReply::~PageReply() {
  if (reply_) answer({false, Json("The application is closing")});
}

std::string reply_text(const commands::Reply& reply) {
  if (!reply.ok || !reply.value.is_array()) return dump_json(Json{{reply.ok ? "ok" : "error", reply.value}});
  std::string text = "{\"ok\":[";
  std::size_t line_start = 0;
  bool line_empty = true;
  for (const Json& element : reply.value) {
    if (text.size() - line_start >= kSliceBytes) {
      text += line_start == 0 ? "]}\n[" : "]\n[";
      line_start = text.size() - 1;
      line_empty = true;
    }
    if (!line_empty) text += ',';
    text += dump_json(element);
    line_empty = false;
  }
  text += line_start == 0 ? "]}" : "]";
  return text;
}

// Making a JavaScript string of tens of megabytes and sending it holds the main loop for a second or more;
// a piece of a megabyte, a few milliseconds. Measured side by side (bench/reply_handoff), this
// beats the page reading the reply from our scheme as a stream, which also needs the page's policy to let
// it fetch; an ArrayBuffer, which would cost least, a script message reply does not carry.
void PageReply::answer(std::string text) {
  if (!reply_) return;
  if (text.size() <= kPieceBytes) {
    return_text(reply_, context_, text);
  } else {
    HeldPieces::Reply held{std::move(text)};
    for (std::size_t start = 0; start < held.text.size();) {
      std::size_t end = std::min(start + kPieceBytes, held.text.size());
      // Never inside a character: each piece is decoded from UTF-8 on its own.
      while (end < held.text.size() && (static_cast<unsigned char>(held.text[end]) & 0xC0) == 0x80) --end;
      held.pieces.emplace_back(start, end - start);
      start = end;
    }
    const std::uint64_t id = ++held_->last_id;
    const std::string first = "*" + std::to_string(id) + ":" + std::to_string(held.pieces.size()) + "\n" +
                              held.text.substr(0, held.pieces[0].second);
    held_->replies.emplace(id, std::move(held));
    return_text(reply_, context_, first);
  }
  webkit_script_message_reply_unref(reply_);
  g_object_unref(context_);
  reply_ = nullptr;
  context_ = nullptr;
}

void install_page_bridge(WebKitWebView* view, RequestHandler handler) {
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
  auto* bridge = new Bridge{view, std::move(handler)};
  g_object_set_data_full(G_OBJECT(manager), "orvo-bridge", bridge,
                         [](gpointer owned) { delete static_cast<Bridge*>(owned); });

  const std::string page_side =
      std::string(page_interface_script()) + "(" + std::string(world_transport_script()) + ");";
  add_script(manager, page_side, nullptr);
  add_script(manager, std::string(bridge_world_script()), kBridgeWorld);

  g_signal_connect(manager, "script-message-with-reply-received::orvo", G_CALLBACK(on_request), bridge);
  // A page that goes away asks for no more pieces.
  g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                     if (event == WEBKIT_LOAD_STARTED) static_cast<Bridge*>(data)->held->replies.clear();
                   }),
                   bridge);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kHandlerName, kBridgeWorld);
}

void emit_to_page(WebKitWebView* view, std::string_view event, const Json& payload) {
  const char* page = webkit_web_view_get_uri(view);
  if (!page || !is_own_page_uri(page)) return;
  const std::string script = "window.__ORVO_SHELL__?.emit(" + dump_json(Json(event)) + ", " + dump_json(payload) + ");";
  webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

}  // namespace orvo::shell
