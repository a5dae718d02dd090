// The round trip of a command through the program's window (page script, bridge, the command queue's worker
// and back to the main thread) beside the same command answered inside the bridge on the main thread, and
// through the test host's pipes, in the same run. Needs a display:
//   xvfb-run -a build/bench/bridge_round_trip [calls]

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "commands/dispatcher.hpp"
#include "host_process.hpp"
#include "shell/asset_scheme.hpp"
#include "shell/desktop_shell.hpp"
#include "shell/page_origin.hpp"
#include "shell/web_view.hpp"
#include "view_driver.hpp"

namespace fs = std::filesystem;

namespace {

// Microseconds per call of `command`, awaited one after the other in the page.
double through_bridge(WebKitWebView* view, const std::string& command, int calls) {
  // The catch turns a rejected call into null, so an unknown command still counts as one full
  // round trip. Fifty awaited calls run before the clock starts and stay out of the mean.
  // performance.now() counts milliseconds, hence the factor 1000: 2000 calls in 500 ms give 500 *
  // 1000 / 2000 = 250 microseconds each.
  const std::string body = "const shell = window.__ORVO_SHELL__; const call = () => shell.invoke('" + command +
                           "').catch(() => null);\n"
                           "for (let i = 0; i < 50; i++) await call();\n"
                           "const start = performance.now();\n"
                           "for (let i = 0; i < " +
                           std::to_string(calls) +
                           "; i++) await call();\n"
                           "return (performance.now() - start) * 1000 / " +
                           std::to_string(calls) + ";";
  auto result = orvo::testing::run_script(view, body);
  if (!result || !result->is_number()) {
    std::fprintf(stderr, "the bridge run failed: %s\n", result ? result->dump().c_str() : result.error().c_str());
    std::exit(1);
  }
  return result->get<double>();
}

// The test host on its own data folder, driven over its pipes.
class Host {
 public:
  explicit Host(const fs::path& data_home) : process_(data_home) {}

  // Sends one request line and blocks until a whole line has come back, so requests never overlap.
  // The command goes into the JSON unescaped and must hold no quotes or backslashes.
  void request(const std::string& command) {
    std::fprintf(process_.in(), "{\"id\":1,\"cmd\":\"%s\",\"args\":{}}\n", command.c_str());
    // A stream on a pipe is buffered in full; without the flush the request could stay here while
    // fgets waits for its answer.
    std::fflush(process_.in());
    char line[1 << 16];
    // A line longer than the buffer arrives in pieces, so reading goes on until a piece holds the
    // newline or the stream ends.
    while (std::fgets(line, sizeof line, process_.out()) && !std::strchr(line, '\n')) {
    }
  }

  double per_call(const std::string& command, int calls) {
    // The same fifty untimed calls as in the page, to keep the two means comparable.
    for (int i = 0; i < 50; ++i) request(command);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) request(command);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / calls;
  }

 private:
  orvo::bench::HostProcess process_;
};

}  // namespace

int main(int argc, char** argv) {
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "bridge_round_trip: no display; run under xvfb-run\n");
    return 1;
  }
  const int calls = argc > 1 ? std::atoi(argv[1]) : 2000;
  // The process id keeps runs at the same time apart; below it, each of the three routes gets its
  // own data folder.
  const fs::path scratch = fs::temp_directory_path() / ("orvo-round-trip-" + std::to_string(getpid()));
  fs::create_directories(scratch / "bridge");
  fs::create_directories(scratch / "host");

  fs::create_directories(scratch / "inline");

  const fs::path window_data = scratch / "bridge" / "com.orvo.calverovessa";
  orvo::shell::DesktopShell window(window_data, *orvo::shell::find_embedded_file(orvo::shell::kIconPath), [] {});

  orvo::AppHandle app(scratch / "inline" / "com.orvo.calverovessa", [](std::string_view, const orvo::Json&) {});
  orvo::Database database;
  int requests = 0;
  // The handler runs the command and answers before it returns, with no queue or worker between.
  // It holds app, database and requests by reference, so they must outlive the view's use.
  WebKitWebView* view =
      orvo::shell::create_page_view([&](std::string command, orvo::Json arguments, orvo::shell::PageReply reply) {
        ++requests;
        auto answer = orvo::commands::invoke_handler(app, database, command, arguments);
        reply.answer(answer ? *answer : orvo::commands::command_not_found(command));
      });
  orvo::testing::show_in_window(view);
  // Timing waits until this page has made two requests and the window's data folder exists, which
  // keeps that much of the start-up out of the figures.
  if (!orvo::testing::load_uri(view, orvo::shell::kStartUri) ||
      !orvo::testing::spin_until([&] { return requests >= 2 && fs::exists(window_data / "zarn_data"); })) {
    std::fprintf(stderr, "the pages did not start\n");
    return 1;
  }

  Host host(scratch / "host");
  // The unknown name finds no handler, so it shows mostly the cost of the passage; get_settings
  // adds a real command's work.
  for (const char* command : {"no_such_command", "get_settings"}) {
    const double queued = through_bridge(window.view(), command, calls);
    const double inline_ = through_bridge(view, command, calls);
    const double piped = host.per_call(command, calls);
    std::printf(
        "round trip of %s (mean of %d): window %.1f us, answered on the main thread %.1f us, orvo-host %.1f us; "
        "window / main thread %.2f, window / orvo-host %.2f\n",
        command, calls, queued, inline_, piped, queued / inline_, queued / piped);
  }
  fs::remove_all(scratch);
  return 0;
}
