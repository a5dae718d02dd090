// What every command pays before it does its work: the path rule, the open, the pragmas and the whole schema
// sequence, at an empty database and at a large shop, beside a bare open and one SELECT of the same file; and
// a read's opening, whose connection then refuses writes, beside a write's and beside the other way to such a
// connection, a second opening read-only.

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

// Arguments: the large shop (1) or the empty database (0); a read's connection (1) or a write's (0).
void BM_OpenConnection(benchmark::State& state) {
  auto& s = shop(state.range(0) == 1);
  const auto access = state.range(1) == 1 ? orvo::database::Access::QueryOnly : orvo::database::Access::ReadWrite;
  for (auto _ : state) {
    auto connection = orvo::data_safety::open_working_database(s.app, access);
    if (!connection) state.SkipWithError(connection.error().display().c_str());
    benchmark::DoNotOptimize(connection);
  }
}

// The other way to a read's connection that refuses writes: the write's opening, which upgrades the file,
// then a second, read-only opening of it, whose first statement reads the schema again.
void BM_OpenThenReopenReadOnly(benchmark::State& state) {
  auto& s = shop(state.range(0) == 1);
  const auto path = s.app_data / "zarn_data" / "zarn.db";
  for (auto _ : state) {
    auto upgraded = orvo::data_safety::open_working_database(s.app, orvo::database::Access::ReadWrite);
    auto reading = orvo::sqlite::Connection::open(path, orvo::sqlite::Connection::kReadOnly);
    if (!upgraded || !reading) state.SkipWithError("opening failed");
    *upgraded = orvo::sqlite::Connection();
    auto first = orvo::sqlite::query_one(*reading, "SELECT count(*) FROM settings", orvo::sqlite::first_i64);
    if (!first) state.SkipWithError(first.error().display().c_str());
    benchmark::DoNotOptimize(reading);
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
  auto connection = orvo::data_safety::open_working_database(s.app, orvo::database::Access::ReadWrite);
  for (auto _ : state) {
    auto done = connection->execute_batch(
        "INSERT OR IGNORE INTO item_master(name,hsn_code,gst_rate_basis_points,sale_rate_minor) "
        "SELECT item_description,MAX(hsn_code),MAX(gst_rate_basis_points),MAX(sale_rate_minor) FROM purchases "
        "WHERE trim(item_description)<>'' GROUP BY lower(trim(item_description))");
    if (!done) state.SkipWithError(done.error().display().c_str());
  }
}

BENCHMARK(BM_OpenConnection)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenThenReopenReadOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetSettings)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareOpenAndSelect)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullItemMasterSeed)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return orvo::bench::run_benchmarks_with_ratios(
      argc, argv,
      {{"get_settings: large shop / empty database", "BM_GetSettings/1", "BM_GetSettings/0", 1.5},
       {"open_connection: large shop / empty database", "BM_OpenConnection/1/0", "BM_OpenConnection/0/0", 1.5},
       {"open_connection / bare open + SELECT (empty)", "BM_OpenConnection/0/0", "BM_BareOpenAndSelect/0", 0},
       {"open_connection / bare open + SELECT (large shop)", "BM_OpenConnection/1/0", "BM_BareOpenAndSelect/1", 0},
       {"open_connection, a read's / a write's (empty)", "BM_OpenConnection/0/1", "BM_OpenConnection/0/0", 1.05},
       {"open_connection, a read's / a write's (large shop)", "BM_OpenConnection/1/1", "BM_OpenConnection/1/0", 1.05},
       {"a write's opening and a read-only one / a write's (empty)", "BM_OpenThenReopenReadOnly/0",
        "BM_OpenConnection/0/0", 0},
       {"a write's opening and a read-only one / a write's (large shop)", "BM_OpenThenReopenReadOnly/1",
        "BM_OpenConnection/1/0", 0},
       {"full item-master grouping / bare open + SELECT (large)", "BM_FullItemMasterSeed", "BM_BareOpenAndSelect/1",
        0}});
}
