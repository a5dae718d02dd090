// Whether the program's window stays live at a large shop: the real window on the large shop (100,000 jobs,
// 50,000 purchases, 50,000 invoices) and on a tenth of it, each action of the owner's timed from its click to
// the drawn result, beside the commands that action sent, sent alone to the test host on a copy of the same
// file, interleaved round by round. For each action: click to drawn over commands alone (goal 1.5; "+ Add
// Row" has no command once the page holds its lists, goal 100 ms), the longest gap between two ticks of a
// 16 ms GTK main-loop timer (goal 100 ms) and the longest gap between two animation frames of the page (goal
// 200 ms). Medians of the rounds, with their range. Needs a display:
//   xvfb-run -a -s "-screen 0 1366x768x24" build/bench/live_window [rounds] [large|tenth|both] [label part] [paint]
// The label part, when given, keeps only the actions whose label holds it (each action's preparation brings
// the page where it starts, so any one runs alone; "" keeps all). "paint" runs each round twice, with WebKit's
// hardware acceleration always on and then never, in turn, one row each: the two paint policies side by side.

#include <gtk/gtk.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "commands/dispatcher.hpp"
#include "frame_gaps.hpp"
#include "host_process.hpp"
#include "large_shop.hpp"
#include "loop_ticks.hpp"
#include "process_memory.hpp"
#include "shell/asset_scheme.hpp"
#include "shell/desktop_shell.hpp"
#include "view_driver.hpp"
#include "window_bench.hpp"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using orvo::Json;
using orvo::bench::load_average;
using orvo::bench::LoopTicks;
using orvo::bench::median;
using orvo::bench::spread;

namespace {

constexpr const char* kIdentifier = "com.orvo.calverovessa";

[[noreturn]] void give_up(const std::string& why) {
  std::fprintf(stderr, "live_window: %s\n", why.c_str());
  std::exit(1);
}

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The test host on a data folder of its own, answering JSON lines over its pipes.
class Host {
 public:
  explicit Host(const fs::path& data_home) : process_(data_home) {}
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
  ~Host() { free(line_); }

  // Sends every request at once, as the page does, and answers the milliseconds until the last reply.
  double time_requests(const std::vector<std::string>& requests) {
    const auto start = Clock::now();
    int id = 0;
    for (const std::string& text : requests) {
      auto request = orvo::parse_json(text);
      if (!request) give_up("a recorded request is no JSON");
      (*request)["id"] = ++id;
      std::fputs((orvo::dump_json(*request) + "\n").c_str(), process_.in());
    }
    std::fflush(process_.in());
    for (int replies = 0; replies < id;) {
      const ssize_t length = getline(&line_, &capacity_, process_.out());
      if (length <= 0) give_up("the test host ended");
      if (std::string_view(line_, 6) == "{\"id\":") ++replies;  // not an event line
    }
    return ms_since(start);
  }

 private:
  orvo::bench::HostProcess process_;
  char* line_ = nullptr;
  std::size_t capacity_ = 0;
};

// In the page, once: waiting for a condition frame by frame, and the requests the page sends.
constexpr const char* kProbe = R"(
  window.__live = {
    sent: null,
    year: null,
    done: null,
    until(condition, timeout = 60000) {
      const started = performance.now();
      return new Promise((resolve, reject) => {
        const look = () => {
          let ready = false;
          try { ready = Boolean(condition()); } catch {}
          if (ready) return resolve(performance.now());
          if (performance.now() - started > timeout)
            return reject(new Error(`the page never got there: ${condition} ${JSON.stringify(window.__live.state())}`));
          requestAnimationFrame(look);
        };
        look();
      });
    },
    // Requests sent and not yet answered: an action starts on a page that has drawn what it loaded, not
    // behind the replies the page before it still waits for.
    inFlight: 0,
    async settle() {
      do await new Promise((resolve) => setTimeout(resolve, 300));
      while (window.__live.inFlight > 0);
    },
    // What a wait that never ends saw last, for its failure's text.
    state: () => ({
      inFlight: window.__live.inFlight,
      firstSaleItem: document.querySelector(".direct-sale-row [data-sale='item']")?.outerHTML,
      notice: document.getElementById('notice')?.textContent,
      view: document.getElementById('view')?.firstElementChild?.className,
    }),
    markOld() { document.getElementById('view')?.setAttribute('data-bench-old', ''); },
    fresh: (selector) => document.querySelector(`#view:not([data-bench-old]) ${selector}`),
    set(field, value) {
      field.value = value;
      field.dispatchEvent(new Event('input', { bubbles: true }));
      field.dispatchEvent(new Event('change', { bubbles: true }));
    },
  };
  document.addEventListener('orvo-bridge-request', (event) => {
    const text = String(event.detail);
    window.__live.inFlight += 1;
    window.__live.sent?.push(text.slice(text.indexOf('\n') + 1));
  });
  document.addEventListener('orvo-bridge-reply', () => (window.__live.inFlight -= 1));
  return true;
)";

// One action: `prepare` brings the page to where the action starts (untimed); `act` is timed from its start
// to the moment its promise settles, which is when the drawn result is first seen on a frame.
struct Action {
  const char* label;
  const char* prepare;
  const char* act;
};

// At the large shop the service report of the year up to the newest job holds about 31,000 jobs.
const Action kActions[] = {
    {"purchase register",
     R"(if (!document.querySelector('[data-page="purchase-register"]')) {
          document.querySelector('[data-page="purchases"]').click();
          await __live.until(() => document.querySelector('[data-page="purchase-register"]'));
        })",
     R"(__live.markOld(); document.querySelector('[data-page="purchase-register"]').click();
        await __live.until(() => __live.fresh('#purchase-list [data-edit-purchase]'));)"},
    {"item master", "",
     R"(__live.markOld(); document.querySelector('.navigation-dock [data-page="items"]').click();
        await __live.until(() => __live.fresh('.item-master-list-entry'));)"},
    {"reports, purchase view",
     R"(if (!document.querySelector('[data-gst-register="purchase"]')) {
          document.querySelector('.navigation-dock [data-page="reports"]').click();
          await __live.until(() => document.querySelector('[data-report="gst"]'));
          document.querySelector('[data-report="gst"]').click();
          await __live.until(() => document.querySelector('[data-gst-register="purchase"]'));
        })",
     R"(document.querySelector('#report-table table')?.setAttribute('data-bench-old', '');
        document.querySelector('[data-gst-register="purchase"]').click();
        await __live.until(() => document.querySelector('#report-table table:not([data-bench-old]) tbody tr'));)"},
    {"reports, a year of service",
     R"(if (!document.getElementById('service-report-filter')) {
          document.querySelector('.navigation-dock [data-page="reports"]').click();
          await __live.until(() => document.querySelector('[data-report="service"]'));
          document.querySelector('[data-report="service"]').click();
          await __live.until(() => document.getElementById('service-report-filter'));
        }
        if (!__live.year) {
          const [latest] = await window.__ORVO_SHELL__.invoke('search_jobs', { term: '' });
          const to = latest.receivedAt.slice(0, 10);
          __live.year = { from: `${Number(to.slice(0, 4)) - 1}${to.slice(4)}`, to };
        })",
     R"(document.querySelector('#report-table table')?.setAttribute('data-bench-old', '');
        const form = document.getElementById('service-report-filter');
        form.elements.from.value = __live.year.from;
        form.elements.to.value = __live.year.to;
        form.requestSubmit();
        await __live.until(() => document.querySelector('#report-table table:not([data-bench-old]) tbody tr'));)"},
    {"Add sale opened", "",
     R"(__live.markOld(); document.querySelector('.navigation-dock [data-page="add-sale"]').click();
        await __live.until(() => __live.fresh(".direct-sale-row [data-sale='item'][data-item-suggestions='true']"));)"},
    {"\"+ Add Row\", to its item list",
     R"(if (!document.getElementById('direct-sale-add-row')) {
          document.querySelector('.navigation-dock [data-page="add-sale"]').click();
          await __live.until(() => document.querySelector("[data-sale='item'][data-item-suggestions='true']"));
        })",
     R"(const before = document.querySelectorAll('.direct-sale-row').length;
        document.getElementById('direct-sale-add-row').click();
        await __live.until(() => {
          const rows = document.querySelectorAll('.direct-sale-row');
          const input = rows.length > before && rows[rows.length - 1].querySelector("[data-sale='item']");
          return input?.dataset.itemSuggestions === 'true' && document.getElementById(input.getAttribute('list'));
        });)"},
    {"sale saved, to its invoice dialog",
     R"(if (!document.getElementById('direct-sale-form')) {
          document.querySelector('.navigation-dock [data-page="add-sale"]').click();
        }
        // After a sale the page reads the stock again and only then empties its rows: the next sale waits.
        const firstItem = () => document.querySelector(".direct-sale-row [data-sale='item']");
        await __live.until(() => firstItem()?.value === '' && firstItem().dataset.itemSuggestions === 'true');
        document.querySelectorAll('.modal-backdrop').forEach((backdrop) => backdrop.remove());
        document.getElementById('notice')?.replaceChildren();
        const form = document.getElementById('direct-sale-form');
        __live.set(form.elements.customerName, 'Bench Customer');
        __live.set(form.elements.phone, '9000012345');
        // As the owner does: the first suggested item whose batch has a serial number left, that number, and
        // the price the batch brings (a price of the owner's where it brings none).
        const stock = await window.__ORVO_SHELL__.invoke('list_stock_items');
        const row = form.querySelector('.direct-sale-row');
        const item = row.querySelector("[data-sale='item']");
        const batch = row.querySelector("[data-sale='batch']");
        const suggestions = [...document.getElementById(item.getAttribute('list')).options];
        let serial;
        const chosen = suggestions.find((suggestion) => {
          __live.set(item, suggestion.value);
          [serial] = stock.find((entry) => String(entry.purchaseId) === batch.value)?.availableSerialNumbers ?? [];
          return serial !== undefined;
        });
        if (!chosen) throw new Error('no suggested item has a serial number left');
        __live.set(row.querySelector('.trade-serial-control select'), serial);
        row.querySelector('.trade-serial-add').click();
        const price = row.querySelector("[data-sale='price']");
        if (Number(price.value) <= 0) __live.set(price, '250');)",
     R"(document.querySelector("#direct-sale-form button[type='submit']").click();
        await __live.until(() => document.querySelector('#notice span'));
        if (!document.querySelector('.invoice-modal'))
          throw new Error(`no invoice dialog: ${document.getElementById('notice').textContent}`);)"},
    {"header search", "document.querySelectorAll('.modal-backdrop').forEach((backdrop) => backdrop.remove());",
     R"(__live.markOld();
        const search = document.getElementById('workspace-search');
        search.elements.term.value = 'Customer 1';
        search.requestSubmit();
        await __live.until(() => __live.fresh('#results tr.job-row') && !__live.fresh('#results td.empty'));)"},
    {"list_purchases, a page call alone", "", "await window.__ORVO_SHELL__.invoke('list_purchases');"},
    // The same reply's text only, as the bridge's world hands it to the page, unparsed: what the page call
    // alone costs beyond it is the parsing.
    {"list_purchases, its text only", "",
     R"(await new Promise((resolve) => {
          const replied = (event) => {
            if (!String(event.detail).startsWith('bench\n')) return;
            document.removeEventListener('orvo-bridge-reply', replied);
            resolve();
          };
          document.addEventListener('orvo-bridge-reply', replied);
          document.dispatchEvent(new CustomEvent('orvo-bridge-request', {
            detail: `bench\n${JSON.stringify({ cmd: 'list_purchases', args: {} })}`,
          }));
        });)"},
};

struct Figures {
  std::vector<double> window, alone, loop_gap, frame_gap;
};

Json run(WebKitWebView* view, const std::string& body, const char* what) {
  auto result = orvo::testing::run_script(view, body);
  if (!result) give_up(std::string(what) + ": " + result.error());
  return *result;
}

// As `run`, for a body that may take minutes on a busy machine: started, then looked at twice a second.
Json run_long(WebKitWebView* view, const std::string& body, const char* what) {
  run(view,
      "__live.done = null;\n(async () => {\n" + body +
          "\n})().then((value) => (__live.done = { value }), (error) => (__live.done = { error: String(error) }));",
      what);
  Json done;
  const bool finished = orvo::testing::spin_until(
      [&] {
        orvo::testing::spin_for(std::chrono::milliseconds(500));
        done = run(view, "return __live.done;", what);
        return !done.is_null();
      },
      std::chrono::minutes(10));
  if (!finished) give_up(std::string(what) + ": the page never got there");
  if (done.contains("error")) return {{"failure", done["error"]}};
  return done["value"];
}

// What the window paints with during a round: the program's own choice, or a hardware acceleration policy
// of WebKit set on its view, which the page takes on before the round's untimed preparation ends.
struct Paint {
  const char* label;
  std::optional<WebKitHardwareAccelerationPolicy> policy;
};
const Paint kProgramsChoice[] = {{"", std::nullopt}};
const Paint kBothPolicies[] = {{", GL on", WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS},
                               {", GL off", WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER}};

// The page on its frame, with the probe in it.
void await_frame(WebKitWebView* view) {
  if (!orvo::testing::spin_until(
          [&] {
            auto ready = orvo::testing::run_script(view, "return !!document.querySelector('.app-shell');");
            return ready && *ready == true;
          },
          std::chrono::minutes(3)))
    give_up("the page did not open its frame");
  run(view, kProbe, "the probe");
}

// A page switched between the policies as it draws has stopped drawing for good under load, so each round
// starts from a page loaded afresh under its policy.
void paint_with(WebKitWebView* view, const Paint& paint) {
  if (!paint.policy) return;
  webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view), *paint.policy);
  if (!orvo::testing::load_and_wait(view, [&] { webkit_web_view_reload(view); }))
    give_up("the page did not load again");
  await_frame(view);
}

// The action once in the window, then its requests alone through the host; the failure's text, or an
// empty text.
std::string measure(WebKitWebView* view, LoopTicks& ticks, Host& host, const Action& action, Figures& figures) {
  const Json prepared =
      run_long(view, std::string(action.prepare) + "\nawait __live.settle(); return true;", action.label);
  if (prepared.is_object()) return prepared["failure"].get<std::string>();
  const std::string timed = std::string(orvo::bench::kFrameGapProbe) + R"(
    __live.sent = [];
    const start = performance.now();
    )" + action.act + R"(
    const length = performance.now() - start;
    const longest = frameGaps.stop();
    const sent = __live.sent;
    __live.sent = null;
    return { length, longest, sent };
  )";
  ticks.reset();
  const Json result = run_long(view, timed, action.label);
  const double loop_gap = ticks.longest_ms();
  if (result.contains("failure")) return result["failure"].get<std::string>();
  std::vector<std::string> sent = result["sent"].get<std::vector<std::string>>();
  const double alone = host.time_requests(sent);
  figures.window.push_back(result["length"].get<double>());
  figures.alone.push_back(alone);
  figures.loop_gap.push_back(loop_gap);
  figures.frame_gap.push_back(result["longest"].get<double>());
  return "";
}

// How far the process's peak rose above what was resident while the page had `count` list_purchases in
// flight at once: what the replies waiting to be read hold.
double peak_in_flight_mb(WebKitWebView* view, int count) {
  const double before = static_cast<double>(orvo::testing::memory_kb("VmRSS:"));
  orvo::testing::reset_peak();
  const Json done = run_long(view,
                             "await Promise.all(Array.from({ length: " + std::to_string(count) +
                                 " }, () => window.__ORVO_SHELL__.invoke('list_purchases'))); return true;",
                             "list_purchases in flight");
  if (done.is_object()) give_up("list_purchases in flight: " + done["failure"].get<std::string>());
  return (static_cast<double>(orvo::testing::memory_kb("VmHWM:")) - before) / 1024;
}

// Every action's medians at one scale of the shop; the window's medians, for the growth between scales.
std::vector<double> bench_scale(const orvo::bench::WindowScale& scale, const fs::path& root, int rounds,
                                const std::string& only, std::span<const Paint> paints) {
  const fs::path app_data = root / "window" / kIdentifier;
  orvo::bench::create_large_shop(app_data, scale.shop);
  {
    orvo::AppHandle app(app_data, {});
    orvo::Database database;
    const std::pair<const char*, Json> seeds[] = {
        {"register_owner",
         {{"request",
           {{"ownerName", "Ravi Kumar"},
            {"firmName", "Sai Mobile Care"},
            {"address", "MG Road, Kochi"},
            {"phone", "9876543210"},
            {"username", "owner"},
            {"password", ""},
            {"gstEnabled", false}}}}},
        {"save_settings",
         {{"settings",
           {{{"key", "gst_enabled"}, {"value", "true"}}, {{"key", "business_gstin"}, {"value", "32ABCDE1234F1Z5"}}}}}},
    };
    for (const auto& [command, arguments] : seeds) {
      auto reply = orvo::commands::invoke_handler(app, database, command, arguments);
      if (!reply || !reply->ok)
        give_up(std::string(command) +
                " failed on the shop: " + (reply ? orvo::dump_json(reply->value) : "no command"));
    }
  }
  fs::create_directories(root / "host");
  fs::copy(app_data, root / "host" / kIdentifier, fs::copy_options::recursive);
  Host host(root / "host");

  bool exited = false;
  auto shell = std::make_unique<orvo::shell::DesktopShell>(
      app_data, *orvo::shell::find_embedded_file(orvo::shell::kIconPath), [&] { exited = true; });
  gtk_window_resize(GTK_WINDOW(shell->window()), 1366, 768);
  LoopTicks ticks;
  await_frame(shell->view());

  std::printf("\n%s, %d rounds: medians (range); load average %s\n", scale.label, rounds, load_average().c_str());
  std::printf("%-36s %20s %20s %7s %20s %20s\n", "", "click to drawn ms", "commands alone ms", "ratio",
              "GTK loop gap ms", "page frame gap ms");
  std::vector<double> window_medians;
  for (const Action& action : kActions) {
    if (std::string_view(action.label).find(only) == std::string_view::npos) {
      window_medians.push_back(0);
      continue;
    }
    std::vector<Figures> by_paint(paints.size());
    std::string failure;
    for (int round = 0; round < rounds && failure.empty(); ++round)
      for (std::size_t paint = 0; paint < paints.size() && failure.empty(); ++paint) {
        paint_with(shell->view(), paints[paint]);
        failure = measure(shell->view(), ticks, host, action, by_paint[paint]);
      }
    if (!failure.empty()) {
      std::printf("%-36s failed: %s\n", action.label, failure.c_str());
      window_medians.push_back(0);
      continue;
    }
    for (std::size_t paint = 0; paint < paints.size(); ++paint) {
      const Figures& figures = by_paint[paint];
      const double alone = median(figures.alone);
      char ratio[16] = "   -";
      if (alone > 1) std::snprintf(ratio, sizeof ratio, "%7.2f", median(figures.window) / alone);
      std::printf("%-36s %20s %20s %7s %20s %20s\n", (std::string(action.label) + paints[paint].label).c_str(),
                  spread(figures.window).c_str(), spread(figures.alone).c_str(), ratio,
                  spread(figures.loop_gap).c_str(), spread(figures.frame_gap).c_str());
    }
    std::fflush(stdout);
    window_medians.push_back(median(by_paint.front().window));
  }
  if (std::string_view("list_purchases in flight").find(only) != std::string_view::npos) {
    const double one = peak_in_flight_mb(shell->view(), 1);
    const double sixteen = peak_in_flight_mb(shell->view(), 16);
    std::printf("process peak above resident, list_purchases in flight: one %.0f MB, sixteen %.0f MB\n", one, sixteen);
  }
  std::printf("load average at the end: %s\n", load_average().c_str());
  shell->request_close();
  orvo::testing::spin_until([&] { return exited; }, std::chrono::seconds(120));
  shell.reset();
  return window_medians;
}

}  // namespace

int main(int argc, char** argv) {
  if (!gtk_init_check(nullptr, nullptr)) give_up("no display; run under xvfb-run");
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const std::string which = argc > 2 ? argv[2] : "both";
  const std::string only = argc > 3 ? argv[3] : "";
  const std::span<const Paint> paints =
      argc > 4 && std::string_view(argv[4]) == "paint" ? std::span<const Paint>(kBothPolicies) : kProgramsChoice;

  const fs::path root = orvo::bench::own_folder("orvo-live-window");
  std::printf(
      "goals: click to drawn / commands alone <= 1.5 (\"+ Add Row\" <= 100 ms), GTK loop gap <= 100 ms, "
      "page frame gap <= 200 ms\n");

  std::vector<double> small_medians, large_medians;
  for (const auto& scale : orvo::bench::chosen_scales(which))
    (std::string_view(scale.folder) == "tenth" ? small_medians : large_medians) =
        bench_scale(scale, root / scale.folder, rounds, only, paints);
  if (!small_medians.empty() && !large_medians.empty()) {
    std::printf("\ngrowth, tenth to large, click to drawn (medians)\n");
    for (std::size_t i = 0; i < std::size(kActions); ++i)
      if (small_medians[i] > 0) std::printf("%-36s %7.1fx\n", kActions[i].label, large_medians[i] / small_medians[i]);
  }
  fs::remove_all(root);
  return 0;
}
