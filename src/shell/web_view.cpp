#include "shell/web_view.hpp"

#include "shell/asset_scheme.hpp"
#include "shell/glib_ptr.hpp"
#include "shell/navigation_policy.hpp"
#include "shell/paint_policy.hpp"

namespace orvo::shell {
namespace {

// The developer tools come with debug builds only (CMAKE_BUILD_TYPE=Debug, which leaves NDEBUG undefined):
// the web inspector, and the page's console written to the program's standard output.
#ifdef NDEBUG
constexpr gboolean kDeveloperTools = FALSE;
#else
constexpr gboolean kDeveloperTools = TRUE;
#endif

// The page turns off the context menu, where WebKit offers its inspector, so Ctrl+Shift+I opens it, as in
// the browsers.
gboolean open_inspector_on_its_key(GtkWidget* view, GdkEventKey* key, gpointer) {
  const guint modifiers = key->state & gtk_accelerator_get_default_mod_mask();
  if (modifiers != (GDK_CONTROL_MASK | GDK_SHIFT_MASK) || gdk_keyval_to_lower(key->keyval) != GDK_KEY_i) return FALSE;
  webkit_web_inspector_show(webkit_web_view_get_inspector(WEBKIT_WEB_VIEW(view)));
  return TRUE;
}

}  // namespace

WebKitWebView* create_unconfined_page_view(RequestHandler handler) {
  // Before anything of WebKit's asks the display for GL.
  static const WebKitHardwareAccelerationPolicy paint = paint_policy();
  GObjectPtr<WebKitWebContext> context(webkit_web_context_new_ephemeral());
  webkit_web_context_set_cache_model(context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  // Indian English whatever the system's locale, so that date fields show the day first as the page does.
  static constexpr const char* kLanguages[] = {"en-IN", nullptr};
  webkit_web_context_set_preferred_languages(context.get(), kLanguages);
  register_asset_scheme(context.get());

  GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
  GObjectPtr<WebKitSettings> settings(webkit_settings_new_with_settings(
      "enable-developer-extras", kDeveloperTools, "enable-write-console-messages-to-stdout", kDeveloperTools,
      "javascript-can-open-windows-automatically", FALSE, "enable-back-forward-navigation-gestures", FALSE,
      "hardware-acceleration-policy", paint, nullptr));

  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(), "user-content-manager",
                                            content.get(), "settings", settings.get(), nullptr));
  if (kDeveloperTools) g_signal_connect(view, "key-press-event", G_CALLBACK(open_inspector_on_its_key), nullptr);
  install_page_bridge(view, std::move(handler));
  return view;
}

WebKitWebView* create_page_view(RequestHandler handler) {
  WebKitWebView* view = create_unconfined_page_view(std::move(handler));
  confine_navigation(view);
  return view;
}

}  // namespace orvo::shell
