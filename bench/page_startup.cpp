// The page's start-up in the real window, on the large shop and on a tenth of it: each round a new window (a
// new web process, whose fonts and styles start cold, as at the program's start) loads the page and draws the
// dashboard. A script of the bench, run as each document starts, marks from the start of the page's load:
// its first request, its last reply before the dashboard, and the frame after the first that shows the
// dashboard (that one has been drawn). The page's own work is the time from its last reply to that frame, in
// three steps: the page's script, the style and layout, the paint.
// Medians of the rounds, with their range. Needs a display:
//   xvfb-run -a -s "-screen 0 1366x768x24" build/bench/page_startup [rounds] [large|tenth|both]

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "commands/dispatcher.hpp"
#include "shell/asset_scheme.hpp"
#include "shell/desktop_shell.hpp"
#include "view_driver.hpp"
#include "window_bench.hpp"

namespace fs = std::filesystem;
using orvo::Json;
using orvo::bench::load_average;
using orvo::bench::spread;

namespace {

constexpr const char* kIdentifier = "com.orvo.calverovessa";

[[noreturn]] void give_up(const std::string& why) {
  std::fprintf(stderr, "page_startup: %s\n", why.c_str());
  std::exit(1);
}

// Run as each document starts, in the page's world: the marks, in milliseconds from the start of the load.
// The own work is split where a script can see it: the dashboard's markup in the document (a mutation
// observer's callback comes once the page's script that wrote it has run), the first frame callback after
// that (WebKit has recalculated the style, fonts included, and laid the page out by then: a layout forced at
// the first mark takes as long as the wait for this one), and the next (that frame has been painted).
constexpr const char* kMarks = R"((() => {
  const marks = (window.__startup = { firstRequest: null, lastReply: null, inDocument: null, firstFrame: null, drawn: null });
  const dashboard = () => document.querySelector('#view .dashboard-view');
  document.addEventListener('orvo-bridge-request', () => (marks.firstRequest ??= performance.now()));
  document.addEventListener('orvo-bridge-reply', () => {
    if (marks.drawn === null) marks.lastReply = performance.now();
  });
  const inDocument = new MutationObserver(() => {
    if (!dashboard()) return;
    marks.inDocument = performance.now();
    inDocument.disconnect();
  });
  inDocument.observe(document, { childList: true, subtree: true, attributes: true, attributeFilter: ['class'] });
  const look = () => {
    if (!dashboard()) return requestAnimationFrame(look);
    marks.firstFrame = performance.now();
    requestAnimationFrame(() => (marks.drawn = performance.now()));
  };
  requestAnimationFrame(look);
})();)";

// An owner without a login password, so that the page opens on the dashboard.
void register_owner(const fs::path& app_data) {
  orvo::AppHandle app(app_data, {});
  orvo::Database database;
  auto reply = orvo::commands::invoke_handler(app, database, "register_owner",
                                              {{"request",
                                                {{"ownerName", "Ravi Kumar"},
                                                 {"firmName", "Sri Venkateswara Mobile Service Centre"},
                                                 {"address", "Shop No. 14, Nehru Road, Kochi 682016"},
                                                 {"phone", "9876543210"},
                                                 {"username", "owner"},
                                                 {"password", ""},
                                                 {"gstEnabled", false}}}});
  if (!reply || !reply->ok) give_up("register_owner failed");
}

struct Figures {
  std::vector<double> first_request, last_reply, drawn, own_work;
  std::vector<double> script, style_and_layout, paint;  // the own work's three steps
};

// One start: a new window on the shop, until its dashboard has been drawn; then the window closes.
void start_once(const fs::path& app_data, Figures& figures) {
  bool exited = false;
  auto shell = std::make_unique<orvo::shell::DesktopShell>(
      app_data, *orvo::shell::find_embedded_file(orvo::shell::kIconPath), [&] { exited = true; });
  gtk_window_resize(GTK_WINDOW(shell->window()), 1366, 768);
  // Added before the main loop runs, so that it reaches the web process before the page's document.
  WebKitUserScript* marks = webkit_user_script_new(kMarks, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(shell->view()), marks);
  webkit_user_script_unref(marks);

  Json result;
  if (!orvo::testing::spin_until(
          [&] {
            auto read = orvo::testing::run_script(shell->view(), "return window.__startup ?? null;");
            if (!read || read->is_null() || (*read)["drawn"].is_null()) return false;
            result = *read;
            return true;
          },
          std::chrono::minutes(3)))
    give_up("the page did not draw its dashboard");
  const double last_reply = result["lastReply"].get<double>(), drawn = result["drawn"].get<double>();
  const double in_document = result["inDocument"].get<double>(), first_frame = result["firstFrame"].get<double>();
  figures.first_request.push_back(result["firstRequest"].get<double>());
  figures.last_reply.push_back(last_reply);
  figures.drawn.push_back(drawn);
  figures.own_work.push_back(drawn - last_reply);
  figures.script.push_back(in_document - last_reply);
  figures.style_and_layout.push_back(first_frame - in_document);
  figures.paint.push_back(drawn - first_frame);
  shell->request_close();
  orvo::testing::spin_until([&] { return exited; }, std::chrono::seconds(120));
}

void bench_scale(const orvo::bench::WindowScale& scale, const fs::path& root, int rounds) {
  const fs::path app_data = root / scale.folder / kIdentifier;
  orvo::bench::create_large_shop(app_data, scale.shop);
  register_owner(app_data);
  Figures figures, scratch;
  start_once(app_data, scratch);  // not counted: the first start reads the program's files from the disk
  for (int round = 0; round < rounds; ++round) start_once(app_data, figures);

  std::printf("\n%s, %d starts: ms from the start of the page's load, medians (range); load average %s\n", scale.label,
              rounds, load_average().c_str());
  std::printf("  first request %s   last reply %s   dashboard drawn %s   own work after the last reply %s\n",
              spread(figures.first_request).c_str(), spread(figures.last_reply).c_str(), spread(figures.drawn).c_str(),
              spread(figures.own_work).c_str());
  std::printf("  of which: the page's script %s   style and layout %s   paint to the next frame %s\n",
              spread(figures.script).c_str(), spread(figures.style_and_layout).c_str(), spread(figures.paint).c_str());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (!gtk_init_check(nullptr, nullptr)) give_up("no display; run under xvfb-run");
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  const std::string which = argc > 2 ? argv[2] : "both";
  const fs::path root = orvo::bench::own_folder("orvo-page-startup");
  for (const auto& scale : orvo::bench::chosen_scales(which)) bench_scale(scale, root, rounds);
  fs::remove_all(root);
  return 0;
}
