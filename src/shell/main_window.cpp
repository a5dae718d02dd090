/*
 * Builds the top-level window around a web view that the caller has already made, decoding the
 * icon from its compressed bytes on the way.
 */
#include "shell/main_window.hpp"

#include "core/identity.hpp"
#include "shell/asset_scheme.hpp"
#include "shell/glib_ptr.hpp"

namespace orvo::shell {
namespace {

// The icon the page uses also marks the window; without it the window keeps the desktop's default.
void set_window_icon(GtkWindow* window, const EmbeddedFile& file) {
  auto icon = decompress(file);
  if (!icon) return;
  GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
  // The close marks the end of the data and reports a cut-off image; a failed write closes the
  // loader itself, so skipping the call then is right.
  const bool loaded =
      gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(icon->data()), icon->size(), nullptr) &&
      gdk_pixbuf_loader_close(loader.get(), nullptr);
  // The loader owns the pixbuf and the window takes its own reference, so the icon outlives the
  // loader released here.
  if (GdkPixbuf* pixbuf = loaded ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr)
    gtk_window_set_icon(window, pixbuf);
}

}  // namespace

GtkWidget* create_main_window(WebKitWebView* view, const EmbeddedFile& icon) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_widget_set_name(window, identity::kWindowLabel);
  gtk_window_set_title(GTK_WINDOW(window), identity::kProductName);
  gtk_window_set_default_size(GTK_WINDOW(window), identity::kWindowWidth, identity::kWindowHeight);
  gtk_window_set_resizable(GTK_WINDOW(window), TRUE);
  set_window_icon(GTK_WINDOW(window), icon);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  // Comes after the view is added, since it shows only the children present at that moment.
  gtk_widget_show_all(window);
  return window;
}

}  // namespace orvo::shell
