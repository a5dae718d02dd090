// What every command pays before it does its work: the path rule, the open, the pragmas and the whole schema
// sequence, at an empty database and at a large shop, beside a bare open and one SELECT of the same file.

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <filesystem>

#include "commands/dispatcher.hpp"
#include "data_safety/working_path.hpp"
#include "large_shop.hpp"
#include "ratio_report.hpp"

namespace {

namespace fs = std::filesystem;

struct Shop {
  fs::path app_data;
  orvo::AppHandle app;
};

Shop& shop(bool large) {
  static Shop empty{fs::temp_directory_path() / "orvo-bench-open-empty", {{}, {}}};
  static Shop big{fs::temp_directory_path() / "orvo-bench-open-large", {{}, {}}};
  static bool ready = false;
  if (!ready) {
    orvo::bench::create_empty_shop(empty.app_data);
    orvo::bench::create_large_shop(big.app_data);
    empty.app = orvo::AppHandle(empty.app_data, {});
    big.app = orvo::AppHandle(big.app_data, {});
    ready = true;
  }
  return large ? big : empty;
}

void BM_OpenConnection(benchmark::State& state) {
  auto& s = shop(state.range(0) == 1);
  for (auto _ : state) {
    auto connection = orvo::data_safety::open_working_database(s.app);
    if (!connection) state.SkipWithError(connection.error().display().c_str());
    benchmark::DoNotOptimize(connection);
  }
}

void BM_GetSettings(benchmark::State& state) {
  auto& s = shop(state.range(0) == 1);
  orvo::Database database;
  const auto arguments = orvo::Json::object();
  for (auto _ : state) {
    auto reply = orvo::commands::invoke_handler(s.app, database, "get_settings", arguments);
    if (!reply || !reply->ok) state.SkipWithError("get_settings failed");
    benchmark::DoNotOptimize(reply);
  }
}

void BM_BareOpenAndSelect(benchmark::State& state) {
  auto& s = shop(state.range(0) == 1);
  const auto path = (s.app_data / "zarn_data" / "zarn.db").string();
  for (auto _ : state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, value FROM settings ORDER BY key", -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_text(statement, 1));
    sqlite3_finalize(statement);
    sqlite3_close_v2(db);
  }
}

// The grouping the item-master seed would make on every opening without its triggers.
void BM_FullItemMasterSeed(benchmark::State& state) {
  auto& s = shop(true);
  auto connection = orvo::data_safety::open_working_database(s.app);
  for (auto _ : state) {
    auto done = connection->execute_batch(
        "INSERT OR IGNORE INTO item_master(name,hsn_code,gst_rate_basis_points,sale_rate_minor) "
        "SELECT item_description,MAX(hsn_code),MAX(gst_rate_basis_points),MAX(sale_rate_minor) FROM purchases "
        "WHERE trim(item_description)<>'' GROUP BY lower(trim(item_description))");
    if (!done) state.SkipWithError(done.error().display().c_str());
  }
}

BENCHMARK(BM_OpenConnection)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetSettings)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareOpenAndSelect)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullItemMasterSeed)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return orvo::bench::run_benchmarks_with_ratios(
      argc, argv,
      {{"get_settings: large shop / empty database", "BM_GetSettings/1", "BM_GetSettings/0", 1.5},
       {"open_connection: large shop / empty database", "BM_OpenConnection/1", "BM_OpenConnection/0", 1.5},
       {"open_connection / bare open + SELECT (empty)", "BM_OpenConnection/0", "BM_BareOpenAndSelect/0", 0},
       {"open_connection / bare open + SELECT (large shop)", "BM_OpenConnection/1", "BM_BareOpenAndSelect/1", 0},
       {"full item-master grouping / bare open + SELECT (large)", "BM_FullItemMasterSeed", "BM_BareOpenAndSelect/1",
        0}});
}
