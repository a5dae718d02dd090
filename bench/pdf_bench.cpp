// One PDF for WhatsApp through the command the page calls (private folder, fresh browser profile, print to a
// partial file, rename, folder shown) beside the bare `chromium --headless --print-to-pdf` of the same page in
// the same run. The browser's own start and print dominate both; the ratio is what the command adds.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "commands/dispatcher.hpp"
#include "core/app_handle.hpp"
#include "platform/process.hpp"
#include "ratio_report.hpp"

namespace {

namespace fs = std::filesystem;
using orvo::Json;

// An A5 invoice sheet of the size the page sends: the style sheet and a table of ten lines.
std::string invoice_page() {
  std::string rows;
  for (int line = 1; line <= 10; ++line)
    rows += "<tr><td>" + std::to_string(line) + "</td><td>Battery replacement, model " + std::to_string(line) +
            "</td><td>8507</td><td>1</td><td>&#8377;1,180.00</td></tr>";
  std::string style;
  for (int rule = 0; rule < 200; ++rule)
    style += ".rule-" + std::to_string(rule) + "{margin:0 2px;padding:1px 3px;border:1px solid #ccc;color:#222}\n";
  return "<!doctype html><html><head><meta charset=\"utf-8\"><style>@page{size:A5;margin:0}" + style +
         "table{width:100%;border-collapse:collapse}td{border:1px solid #999;padding:2mm}</style></head>"
         "<body class=\"pdf-export\"><h1>Tax invoice INV-00012</h1><p>Ravi Kumar, 9847011111</p><table>" +
         rows + "</table><p>Total &#8377;11,800.00</p></body></html>";
}

// A temporary home with a do-nothing xdg-open first on PATH, so no file manager opens for each print.
class Bench {
 public:
  Bench() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/orvo-pdf-bench-XXXXXX";
    if (!mkdtemp(pattern.data())) std::exit(1);
    root_ = pattern;
    fs::create_directories(root_ / "home");
    fs::create_directories(root_ / "bin");
    std::ofstream(root_ / "bin" / "xdg-open") << "#!/bin/sh\nexit 0\n";
    fs::permissions(root_ / "bin" / "xdg-open", fs::perms::owner_all);
    setenv("HOME", (root_ / "home").c_str(), 1);
    setenv("PATH", ((root_ / "bin").string() + ":" + std::getenv("PATH")).c_str(), 1);
    std::ofstream(page_path(), std::ios::binary) << html;
  }
  ~Bench() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  fs::path page_path() const { return root_ / "page.html"; }
  fs::path bare_pdf() const { return root_ / "bare.pdf"; }

  const std::string html = invoice_page();
  orvo::AppHandle app{std::nullopt, {}};
  orvo::Database database;

 private:
  fs::path root_;
};

Bench& bench() {
  static Bench instance;
  return instance;
}

void BM_CreateWhatsAppPdf(benchmark::State& state) {
  auto& b = bench();
  const Json arguments = {{"filename", "INV-00012-Invoice"}, {"html", b.html}};
  for (auto _ : state) {
    auto reply = orvo::commands::invoke_handler(b.app, b.database, "create_whatsapp_pdf", arguments);
    if (!reply || !reply->ok) state.SkipWithError(reply ? orvo::dump_json(reply->value).c_str() : "no such command");
  }
}
BENCHMARK(BM_CreateWhatsAppPdf)->Iterations(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareChromiumPrint(benchmark::State& state) {
  auto& b = bench();
  std::vector<std::string> arguments = {"--headless"};
  if (::geteuid() == 0) arguments.emplace_back("--no-sandbox");  // the browser does not start as root without it
  arguments.push_back("--print-to-pdf=" + b.bare_pdf().string());
  arguments.push_back("file://" + b.page_path().string());
  for (auto _ : state) {
    auto outcome = orvo::platform::run_program("chromium", arguments);
    if (!outcome || outcome->exit_code != 0 || fs::file_size(b.bare_pdf()) == 0) state.SkipWithError("chromium failed");
  }
}
BENCHMARK(BM_BareChromiumPrint)->Iterations(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return orvo::bench::run_benchmarks_with_ratios(
      argc, argv,
      {{"create_whatsapp_pdf / bare chromium --print-to-pdf", "BM_CreateWhatsAppPdf", "BM_BareChromiumPrint", 1.5}});
}
