// Whether the program's window keeps drawing while a command runs: the real window on the large shop (about
// 100 MB) with two backup folders, during a write and its save, a PDF creation and an open file dialog (a
// stand-in zenity that keeps its dialog open for a second). For each, in the same run: the longest gap
// between two ticks of a 16 ms main-loop timer, the longest gap between two animation frames of the page,
// and the length of the command itself, which is how long the window stood still when commands ran inside
// the main loop. Goal: no gap over 100 ms, beside the gaps of the same window with no command. Needs a display:
//   xvfb-run -a -s "-screen 0 1024x768x24" build/bench/responsive_window [rounds]

#include <gtk/gtk.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "commands/dispatcher.hpp"
#include "frame_gaps.hpp"
#include "large_shop.hpp"
#include "loop_ticks.hpp"
#include "shell/asset_scheme.hpp"
#include "shell/desktop_shell.hpp"
#include "view_driver.hpp"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using orvo::Json;
using orvo::bench::LoopTicks;

namespace {

constexpr double kGoalMs = 100;

[[noreturn]] void give_up(const std::string& why) {
  std::fprintf(stderr, "responsive_window: %s\n", why.c_str());
  std::exit(1);
}

struct Round {
  double loop_gap_ms;
  double frame_gap_ms;
  double command_ms;
};

// One command invoked by the page, awaited while the page counts its animation frames; with no command, one
// second of nothing, for the gaps that the machine itself makes.
Round measure(WebKitWebView* view, LoopTicks& ticks, const char* command, const Json& arguments) {
  const std::string invoked =
      command ? "shell.invoke(" + orvo::dump_json(Json(command)) + ", " + orvo::dump_json(arguments) + ")"
              : "new Promise((resolve) => setTimeout(resolve, 1000))";
  const std::string body = std::string(orvo::bench::kFrameGapProbe) + R"(
    const shell = window.__ORVO_SHELL__;
    await new Promise((resolve) => setTimeout(resolve, 200));
    frameGaps.restart();
    const start = performance.now();
    const failure = await )" +
                           invoked +
                           R"(.then(() => null, (error) => String(error));
    const length = performance.now() - start;
    const longest = frameGaps.stop();
    return { failure, length, longest };
  )";
  ticks.reset();
  auto result = orvo::testing::run_script(view, body);
  const double loop_gap = ticks.longest_ms();
  const std::string what = command ? command : "idle";
  if (!result) give_up(what + ": " + result.error());
  if (!(*result)["failure"].is_null()) give_up(what + ": " + (*result)["failure"].get<std::string>());
  return {loop_gap, (*result)["longest"].get<double>(), (*result)["length"].get<double>()};
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double worst(const std::vector<double>& values) { return *std::max_element(values.begin(), values.end()); }

void write_program(const fs::path& path, const std::string& script) {
  std::ofstream(path) << "#!/bin/sh\n" << script << "\n";
  fs::permissions(path, fs::perms::owner_all);
}

}  // namespace

int main(int argc, char** argv) {
  if (!gtk_init_check(nullptr, nullptr)) give_up("no display; run under xvfb-run");
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;

  const fs::path root = fs::temp_directory_path() / ("orvo-responsive-" + std::to_string(getpid()));
  const fs::path app_data = root / "data" / "com.orvo.calverovessa";
  const fs::path folders[] = {root / "usb", root / "share"};
  fs::create_directories(root / "home");
  fs::create_directories(root / "bin");
  // The dialog stays open a second; no file manager opens for each PDF.
  write_program(root / "bin" / "zenity", "/bin/sleep 1\nprintf '/media/usb\\n'");
  write_program(root / "bin" / "xdg-open", "exit 0");
  setenv("HOME", (root / "home").c_str(), 1);
  setenv("PATH", ((root / "bin").string() + ":" + std::getenv("PATH")).c_str(), 1);

  orvo::bench::create_large_shop(app_data, {.target_megabytes = 100});
  {
    orvo::AppHandle app(app_data, {});
    orvo::Database database;
    auto stored = orvo::commands::invoke_handler(
        app, database, "save_settings",
        {{"settings", {{{"key", "backup_paths"}, {"value", folders[0].string() + "\n" + folders[1].string()}}}}});
    if (!stored || !stored->ok) give_up("the backup folders could not be stored");
  }

  bool exited = false;
  orvo::shell::DesktopShell shell(app_data, *orvo::shell::find_embedded_file(orvo::shell::kIconPath),
                                  [&] { exited = true; });
  LoopTicks ticks;
  if (!orvo::testing::spin_until([&] {
        auto ready = orvo::testing::run_script(shell.view(), "return !!window.__ORVO_SHELL__;");
        return ready && *ready == true;
      }))
    give_up("the page did not load");

  const std::string page =
      "<!doctype html><html><head><meta charset=\"utf-8\"><style>@page{size:A5;margin:0}</style></head>"
      "<body><h1>Tax invoice INV-00012</h1><p>Ravi Kumar, 9847011111</p><p>Total &#8377;11,800.00</p></body></html>";
  const struct {
    const char* label;
    const char* command;
    Json arguments;
  } cases[] = {
      {"idle, no command", nullptr, Json::object()},
      {"write and its save", "save_settings", {{"settings", {{{"key", "bench_probe"}, {"value", "responsive"}}}}}},
      {"PDF creation", "create_whatsapp_pdf", {{"filename", "INV-00012-Invoice"}, {"html", page}}},
      {"open file dialog", "browse_backup_folder", Json::object()},
  };

  measure(shell.view(), ticks, nullptr, Json::object());  // the page settles: its fonts, images, first layout

  // Medians over the rounds, so that one stall of a busy machine does not stand for the program; the idle
  // row shows what the machine itself does to the gaps in the same run.
  std::printf("%-20s %18s %18s %12s %14s\n", "", "loop gap ms", "frame gap ms", "command ms", "gap / command");
  std::printf("%-20s %18s %18s %12s %14s\n", "", "median (worst)", "median (worst)", "median", "(medians)");
  bool met = true;
  for (const auto& c : cases) {
    std::vector<double> loop, frame, length;
    for (int round = 0; round < rounds; ++round) {
      const Round r = measure(shell.view(), ticks, c.command, c.arguments);
      loop.push_back(r.loop_gap_ms);
      frame.push_back(r.frame_gap_ms);
      length.push_back(r.command_ms);
    }
    const double gap = std::max(median(loop), median(frame));
    if (c.command) met = met && gap <= kGoalMs;
    std::printf("%-20s %9.1f (%6.1f) %9.1f (%6.1f) %12.1f %14.3f\n", c.label, median(loop), worst(loop), median(frame),
                worst(frame), median(length), gap / median(length));
  }
  std::printf("goal: no median gap over %.0f ms during a command: %s\n", kGoalMs, met ? "met" : "NOT met");

  shell.request_close();
  orvo::testing::spin_until([&] { return exited; }, std::chrono::seconds(60));
  fs::remove_all(root);
  return 0;
}
