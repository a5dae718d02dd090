#include "shell/run.hpp"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "commands/dispatcher.hpp"
#include "platform/folders.hpp"
#include "shell/app_context.hpp"
#include "shell/lifecycle.hpp"
#include "shell/main_window.hpp"
#include "shell/page_origin.hpp"
#include "shell/web_view.hpp"

namespace orvo::shell {
namespace {

constexpr int kStartupFailure = 101;

[[noreturn]] void fail_startup(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::exit(kStartupFailure);
}

struct Shell {
  Shell()
      : app(platform::application_data_dir(),
            [this](std::string_view name, const Json& payload) {
              if (view) emit_to_page(view, name, payload);
            }),
        lifecycle(app, database) {}

  Database database;
  AppHandle app;
  Lifecycle lifecycle;
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  bool exiting = false;
};

void quit(Shell& shell) {
  shell.exiting = true;
  if (shell.window) gtk_widget_destroy(shell.window);
  gtk_main_quit();
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  return static_cast<Shell*>(data)->lifecycle.on_close_requested();
}

// The last window has gone: that is an exit request.
void on_destroy(GtkWidget*, gpointer data) {
  auto& shell = *static_cast<Shell*>(data);
  shell.window = nullptr;
  shell.view = nullptr;
  if (shell.exiting) return;
  shell.lifecycle.on_exit_requested(false);
  quit(shell);
}

// SIGTERM, SIGINT and SIGHUP ask the application to exit.
gboolean on_exit_signal(gpointer data) {
  auto& shell = *static_cast<Shell*>(data);
  if (shell.lifecycle.on_exit_requested(shell.window != nullptr)) quit(shell);
  return G_SOURCE_CONTINUE;
}

RequestHandler dispatcher(Shell& shell) {
  return [&shell](std::string_view command, const Json& arguments) {
    auto reply = commands::invoke_handler(shell.app, shell.database, command, arguments);
    return reply ? std::move(*reply) : commands::command_not_found(command);
  };
}

}  // namespace

void run() {
  static Shell shell;

  auto context = build_app_context_on_own_thread();
  if (!context) {
    if (context.error().thread_not_created)
      fail_startup("unable to create thread with 8MiB stack: " + context.error().message);
    fail_startup(context.error().message + "\nthe generated application context panicked during its creation");
  }

  if (!gtk_init_check(nullptr, nullptr))
    fail_startup("error while building Orvo Calvero Oxa: the display cannot be opened");
  // Numbers are read and written the same way whatever the user's locale.
  std::setlocale(LC_NUMERIC, "C");

  shell.view = create_page_view(dispatcher(shell));
  shell.window = create_main_window(shell.view, *context->icon);
  g_signal_connect(shell.window, "delete-event", G_CALLBACK(on_delete), &shell);
  g_signal_connect(shell.window, "destroy", G_CALLBACK(on_destroy), &shell);
  for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) g_unix_signal_add(signal_number, on_exit_signal, &shell);
  webkit_web_view_load_uri(shell.view, kStartUri);

  gtk_main();
  std::exit(EXIT_SUCCESS);
}

}  // namespace orvo::shell
