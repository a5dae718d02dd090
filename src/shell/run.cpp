#include "shell/run.hpp"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/folders.hpp"
#include "shell/app_context.hpp"
#include "shell/desktop_shell.hpp"

namespace orvo::shell {
namespace {

constexpr int kStartupFailure = 101;

[[noreturn]] void fail_startup(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  // NOLINTNEXTLINE(concurrency-mt-unsafe): no thread of ours runs yet, the context's has been joined
  std::exit(kStartupFailure);
}

// SIGTERM, SIGINT and SIGHUP: the system asks the program to end. The handlers are in place before the
// window shows, so a signal that comes early waits for the main loop instead of killing the program.
gboolean on_exit_signal(gpointer running) {
  (*static_cast<DesktopShell**>(running))->request_exit();
  return G_SOURCE_CONTINUE;
}

}  // namespace

void run() {
  auto context = build_app_context_on_own_thread();
  if (!context) {
    if (context.error().thread_not_created)
      fail_startup("unable to create thread with 8MiB stack: " + context.error().message);
    fail_startup(context.error().message + "\nthe generated application context panicked during its creation");
  }

  if (!gtk_init_check(nullptr, nullptr))
    fail_startup("error while building Orvo Calvero Oxa: the display cannot be opened");
  // Numbers are read and written the same way whatever the user's locale.
  // NOLINTNEXTLINE(concurrency-mt-unsafe): before the shell starts its worker thread, which runs the commands
  std::setlocale(LC_NUMERIC, "C");

  {
    DesktopShell* running = nullptr;
    for (int signal_number : {SIGTERM, SIGINT, SIGHUP})
      g_unix_signal_add(signal_number, on_exit_signal, static_cast<gpointer>(&running));
    DesktopShell shell(platform::application_data_dir(), *context->icon, [] { gtk_main_quit(); });
    running = &shell;
    gtk_main();
  }
  // NOLINTNEXTLINE(concurrency-mt-unsafe): the shell has ended, and its worker thread with it
  std::exit(EXIT_SUCCESS);
}

}  // namespace orvo::shell
