#include "shell/page_bridge.hpp"

#include <string>

#include "shell/embedded_files.hpp"
#include "shell/glib_ptr.hpp"
#include "shell/page_origin.hpp"

namespace orvo::shell {
namespace {

constexpr const char* kHandlerName = "orvo";
constexpr const char* kBridgeWorld = "orvo-bridge";

struct Bridge {
  WebKitWebView* view;
  RequestHandler handler;
};

gboolean on_request(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data) {
  auto& bridge = *static_cast<Bridge*>(data);
  const char* page = webkit_web_view_get_uri(bridge.view);
  if (!page || !is_own_page_uri(page) || !jsc_value_is_string(message)) {
    webkit_script_message_reply_return_error_message(reply,
                                                     "Request refused: it does not come from the application's page");
    return TRUE;
  }
  GCharPtr text(jsc_value_to_string(message));
  PageReply pending(reply, jsc_value_get_context(message));
  auto request = parse_request(text.get());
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

PageReply::PageReply(WebKitScriptMessageReply* reply, JSCContext* context)
    : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))) {}

PageReply::PageReply(PageReply&& other) noexcept : reply_(other.reply_), context_(other.context_) {
  other.reply_ = nullptr;
  other.context_ = nullptr;
}

PageReply::~PageReply() {
  if (reply_) answer({false, Json("The application is closing")});
}

void PageReply::answer(const commands::Reply& reply) {
  if (!reply_) return;
  const std::string text = dump_json(Json{{reply.ok ? "ok" : "error", reply.value}});
  GObjectPtr<JSCValue> value(jsc_value_new_string(context_, text.c_str()));
  webkit_script_message_reply_return_value(reply_, value.get());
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
