// The invoice dialog of a 25-item tax invoice and its A4 preview in the real window, beside the same page
// with the fitting of printed texts of the release before (bench/CMakeLists.txt bundles it), alternated
// round by round in one window on the large shop and on a tenth of it: today's page as the program serves
// it, the previous one loaded in its place from its own bundle. Each action is timed from its click to the
// frame after the first one that shows its result; beside it the longest gap between two of the page's
// animation frames. Goals: within 1.1 times the previous page's time, no frame gap over 200 ms. Medians of
// the rounds, with their range. Needs a display:
//   xvfb-run -a -s "-screen 0 1366x768x24" build/bench/print_preview [rounds] [large|tenth|both]

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "commands/dispatcher.hpp"
#include "frame_gaps.hpp"
#include "shell/asset_scheme.hpp"
#include "shell/desktop_shell.hpp"
#include "shell/page_origin.hpp"
#include "view_driver.hpp"
#include "window_bench.hpp"

namespace fs = std::filesystem;
using orvo::Json;
using orvo::bench::load_average;
using orvo::bench::median;
using orvo::bench::spread;

namespace {

constexpr const char* kIdentifier = "com.orvo.calverovessa";
constexpr int kItems = 25;

[[noreturn]] void give_up(const std::string& why) {
  std::fprintf(stderr, "print_preview: %s\n", why.c_str());
  std::exit(1);
}

std::string read_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) give_up("no " + file.string() + "; build the print_preview target");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The previous page as one document: its style sheet and its script inside, under the program's own address,
// so the shell's bridge serves it as it serves today's page.
std::string previous_page() {
  const fs::path dir = PREVIOUS_PAGE_DIR;
  return "<!doctype html><html lang=\"en-IN\"><head><meta charset=\"UTF-8\"><meta name=\"viewport\" "
         "content=\"width=device-width, initial-scale=1.0\"><title>Orvo Calvero Oxa</title><style>" +
         read_text(dir / "index.css") + "</style><script type=\"module\">" + read_text(dir / "index.js") +
         "</script></head><body><div id=\"app\"></div></body></html>";
}

Json command(orvo::AppHandle& app, orvo::Database& database, const char* name, const Json& arguments) {
  auto reply = orvo::commands::invoke_handler(app, database, name, arguments);
  if (!reply || !reply->ok)
    give_up(std::string(name) + " failed: " + (reply ? orvo::dump_json(reply->value) : "no command"));
  return reply->value;
}

// A shop whose texts run long, with GST, and one tax invoice of 25 sale rows in lakhs: its figures fill
// their cells, some past them. Answers the invoice's number.
std::string seed_shop(const fs::path& app_data) {
  orvo::AppHandle app(app_data, {});
  orvo::Database database;
  command(
      app, database, "register_owner",
      {{"request",
        {{"ownerName", "Ravi Kumar"},
         {"firmName", "Sri Venkateswara Mobile, Laptop and Tablet Service Centre"},
         {"address", "Shop No. 14, Ground Floor, Sri Lakshmi Complex, Opp. Govt. Hospital, Nehru Road, Kochi 682016"},
         {"phone", "9876543210"},
         {"username", "owner"},
         {"password", ""},
         {"gstEnabled", false}}}});
  const std::pair<const char*, const char*> settings[] = {{"gst_enabled", "true"},
                                                          {"business_gstin", "32ABCDE1234F1Z5"},
                                                          {"business_state", "Kerala"},
                                                          {"business_upi_id", "srivenkateswara@okaxis"},
                                                          {"bank_name", "State Bank of India"},
                                                          {"bank_account_number", "675432198765432"},
                                                          {"bank_ifsc", "SBIN0070123"}};
  Json entries = Json::array();
  for (const auto& [key, value] : settings) entries.push_back({{"key", key}, {"value", value}});
  command(app, database, "save_settings", {{"settings", entries}});
  const Json job = command(app, database, "create_job",
                           {{"request",
                             {{"customerName", "Anantha Padmanabhan Krishnamoorthy"},
                              {"phone", "9876500000"},
                              {"address", "Flat 12B, Sai Krupa Apartments, Anna Nagar West, Kochi 682018"},
                              {"deviceType", "Direct Sale"},
                              {"issueDescription", "Sale"},
                              {"priority", "normal"}}}});
  Json rows = Json::array();
  std::int64_t taxable = 0;
  for (int row = 1; row <= kItems; ++row) {
    const int quantity = 1 + row % 3;
    const std::int64_t price = 11'899'900 + row * 10'000;  // ₹1,18,999 and up, GST included
    const std::int64_t total = (price - 50'000) * quantity;
    const std::int64_t gst = total - total * 10'000 / 11'800;
    taxable += total - gst;
    rows.push_back({{"item", "Samsung Galaxy S24 Ultra 5G 256 GB Titanium Grey, model " + std::to_string(row)},
                    {"serial", "IMEI35678910456" + std::to_string(1000 + row)},
                    {"hsn", "85171300"},
                    {"qty", quantity},
                    {"priceMinor", price},
                    {"discountMinor", 50'000},
                    {"rateMinor", (total - gst) / quantity},
                    {"gstMinor", gst},
                    {"totalMinor", total}});
  }
  const Json invoice = command(app, database, "create_invoice",
                               {{"request",
                                 {{"jobId", job["id"]},
                                  {"documentType", "tax_invoice"},
                                  {"description", rows.dump()},
                                  {"subtotalMinor", taxable},
                                  {"discountMinor", 0},
                                  {"roundOffMinor", 0},
                                  {"taxRateBasisPoints", 1800},
                                  {"placeOfSupply", "Kerala"},
                                  {"paymentStatus", "unpaid"}}}});
  return invoice["invoiceNumber"].get<std::string>();
}

// In the page after each load: waits that end on an animation frame, and the requests not yet answered.
constexpr const char* kProbe = R"(
  window.__bench = {
    inFlight: 0,
    // Resolves on the first animation frame on which the condition holds.
    until(condition, timeout = 120000) {
      const started = performance.now();
      return new Promise((resolve, reject) => {
        const look = () => {
          let ready = false;
          try { ready = Boolean(condition()); } catch {}
          if (ready) return resolve();
          if (performance.now() - started > timeout) return reject(new Error(`the page never got there: ${condition}`));
          requestAnimationFrame(look);
        };
        requestAnimationFrame(look);
      });
    },
    // The frame after the first that shows what the condition looks for: that one has been drawn.
    async drawn(condition) {
      await window.__bench.until(condition);
      await new Promise((resolve) => requestAnimationFrame(resolve));
    },
    async settle() {
      do await new Promise((resolve) => setTimeout(resolve, 300));
      while (window.__bench.inFlight > 0);
    },
  };
  document.addEventListener('orvo-bridge-request', () => (window.__bench.inFlight += 1));
  document.addEventListener('orvo-bridge-reply', () => (window.__bench.inFlight -= 1));
  return true;
)";

// `prepare` brings the page to where the action starts (untimed); `act` is timed. INVOICE stands for the
// invoice's number.
struct Action {
  const char* label;
  const char* prepare;
  const char* act;
};

// The invoice's row on the Invoices page.
constexpr const char* kRow =
    "const row = () => [...document.querySelectorAll('.invoice-row')].find((r) => "
    "r.textContent.includes('INVOICE'));\n";

// Every dialog closed, and the Invoices page reached from the menu.
constexpr const char* kToInvoiceRow = R"(
  document.querySelectorAll('.modal-backdrop').forEach((backdrop) => backdrop.remove());
  if (!row()) {
    document.querySelector('.nav-item[data-page=add-sale]').click();
    await __bench.until(() => document.querySelector('[data-page=billing]'));
    document.querySelector('[data-page=billing]').click();
    await __bench.until(row);
  }
)";

constexpr const char* kSheetShown = "document.querySelector('.invoice-modal .invoice-document .invoice-sheet')";

const Action kActions[] = {
    {"invoice dialog, 25 items", "", "row().click();\nawait __bench.drawn(() => SHEET);"},
    {"A4 preview, 25 items", "row().click();\nawait __bench.drawn(() => SHEET);",
     R"(const chooser = document.getElementById('invoice-model-layout');
        chooser.value = 'a4-portrait';
        chooser.dispatchEvent(new Event('change'));
        await __bench.drawn(() => document.querySelector('.invoice-document .sheet-page'));)"},
};

std::string with_names(std::string text, const std::string& invoice) {
  for (const auto& [name, value] : {std::pair<std::string, std::string>{"INVOICE", invoice}, {"SHEET", kSheetShown}})
    for (std::size_t at; (at = text.find(name)) != std::string::npos;) text.replace(at, name.size(), value);
  return text;
}

Json run(WebKitWebView* view, const std::string& body, const char* what) {
  auto result = orvo::testing::run_script(view, body);
  if (!result) give_up(std::string(what) + ": " + result.error());
  return *result;
}

// The two pages the window is measured on, each loaded afresh before its turn.
struct Page {
  const char* label;
  std::string previous_html;  // empty: today's page, as the program serves it
};

void load(WebKitWebView* view, const Page& page) {
  if (page.previous_html.empty())
    webkit_web_view_load_uri(view, orvo::shell::kStartUri);
  else
    webkit_web_view_load_html(view, page.previous_html.c_str(), orvo::shell::kStartUri);
  orvo::testing::spin_for(std::chrono::milliseconds(100));
  if (!orvo::testing::spin_until(
          [&] {
            auto ready = orvo::testing::run_script(view, "return !!document.querySelector('#view .dashboard-view');");
            return ready && *ready == true;
          },
          std::chrono::minutes(3)))
    give_up(std::string(page.label) + ": the page did not draw its dashboard");
  run(view, kProbe, "the probe");
}

struct Figures {
  std::vector<double> length, frame_gap;
};

// The action once on the page as it stands: its length and the longest frame gap during it.
void measure(WebKitWebView* view, const Action& action, const std::string& invoice, Figures& figures) {
  const std::string row = with_names(kRow, invoice);
  run(view, row + kToInvoiceRow + with_names(action.prepare, invoice) + "\nawait __bench.settle();\nreturn true;",
      action.label);
  const Json result = run(view,
                          row + std::string(orvo::bench::kFrameGapProbe) +
                              "await new Promise((resolve) => requestAnimationFrame(resolve));\n"
                              "const start = performance.now();\n" +
                              with_names(action.act, invoice) +
                              "\nconst length = performance.now() - start;\nreturn { length, gap: frameGaps.stop() };",
                          action.label);
  figures.length.push_back(result["length"].get<double>());
  figures.frame_gap.push_back(result["gap"].get<double>());
}

void bench_scale(const orvo::bench::WindowScale& scale, const fs::path& root, int rounds) {
  const fs::path app_data = root / scale.folder / kIdentifier;
  orvo::bench::create_large_shop(app_data, scale.shop);
  const std::string invoice = seed_shop(app_data);
  bool exited = false;
  auto shell = std::make_unique<orvo::shell::DesktopShell>(
      app_data, *orvo::shell::find_embedded_file(orvo::shell::kIconPath), [&] { exited = true; });
  gtk_window_resize(GTK_WINDOW(shell->window()), 1366, 768);

  const Page pages[] = {{"today", ""}, {"previous", previous_page()}};
  std::vector<Figures> figures(std::size(pages) * std::size(kActions));
  // A first round of each, not counted: the web process's first sheets build its caches.
  for (int round = -1; round < rounds; ++round)
    for (int turn = 0; turn < 2; ++turn) {
      const std::size_t which = (round + turn + 2) % 2;  // alternating which page goes first
      load(shell->view(), pages[which]);
      for (std::size_t action = 0; action < std::size(kActions); ++action) {
        Figures scratch;
        measure(shell->view(), kActions[action], invoice,
                round < 0 ? scratch : figures[which * std::size(kActions) + action]);
      }
    }

  std::printf("\n%s, %d rounds alternated: medians (range); load average %s\n", scale.label, rounds,
              load_average().c_str());
  std::printf("%-26s %18s %18s %7s %20s %20s\n", "", "today ms", "previous ms", "ratio", "today frame gap",
              "previous frame gap");
  for (std::size_t action = 0; action < std::size(kActions); ++action) {
    const Figures& today = figures[action];
    const Figures& previous = figures[std::size(kActions) + action];
    const double ratio = median(today.length) / median(previous.length);
    std::printf("%-26s %18s %18s %7.2f %20s %20s  %s 1.10, %s\n", kActions[action].label, spread(today.length).c_str(),
                spread(previous.length).c_str(), ratio, spread(today.frame_gap).c_str(),
                spread(previous.frame_gap).c_str(), ratio <= 1.1 ? "within" : "OVER",
                *std::max_element(today.frame_gap.begin(), today.frame_gap.end()) <= 200 ? "no gap over 200 ms"
                                                                                         : "a gap OVER 200 ms");
  }
  std::printf("load average at the end: %s\n", load_average().c_str());
  std::fflush(stdout);
  shell->request_close();
  orvo::testing::spin_until([&] { return exited; }, std::chrono::seconds(120));
  shell.reset();
}

}  // namespace

int main(int argc, char** argv) {
  if (!gtk_init_check(nullptr, nullptr)) give_up("no display; run under xvfb-run");
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const std::string which = argc > 2 ? argv[2] : "both";
  const fs::path root = orvo::bench::own_folder("orvo-print-preview");
  std::printf("goals: within 1.10 times the previous page's time, no page frame gap over 200 ms\n");
  for (const auto& scale : orvo::bench::chosen_scales(which)) bench_scale(scale, root, rounds);
  fs::remove_all(root);
  return 0;
}
