// The data-safety save after a write and the restore, on a large shop's working database of about 100 MB,
// each beside the physical limit of its design measured in the same run: plain copies of the same file to
// the same folders, each flushed to disk. The save serves its locations side by side and checks the state it
// copies beside the copying, so what it may add to the two plain copies made one after the other is about
// the online backup into its one consistent copy and each copy's reading back: its goal is one and a half
// times those copies.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>

#include "core/fd.hpp"
#include "data_safety/copies.hpp"
#include "data_safety/restore.hpp"
#include "data_safety/save.hpp"
#include "data_safety/working_path.hpp"
#include "large_shop.hpp"
#include "ratio_report.hpp"
#include "repositories/settings/settings.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kShopMegabytes = 100;

struct Shop {
  fs::path root = fs::temp_directory_path() / "orvo-bench-data-safety";
  fs::path app_data = root / "appdata";
  fs::path locations[2] = {root / "usb", root / "share"};
  fs::path restore_source = root / "chosen.db";
  orvo::AppHandle app{app_data, {}};
  orvo::Database database;

  fs::path working() const { return app_data / "zarn_data" / "zarn.db"; }
};

Shop& shop() {
  static Shop* ready = [] {
    auto* shop = new Shop;
    fs::remove_all(shop->root);
    orvo::bench::create_large_shop(shop->app_data, {.target_megabytes = kShopMegabytes});
    {
      auto connection = orvo::data_safety::open_working_database(shop->app, orvo::database::Access::ReadWrite);
      if (!connection) throw std::runtime_error(connection.error().display());
      auto stored = orvo::repositories::settings::upsert_settings(
          *connection, {{"backup_paths", shop->locations[0].string() + "\n" + shop->locations[1].string()}});
      if (!stored) throw std::runtime_error(stored.error().display());
    }
    fs::copy_file(shop->working(), shop->restore_source);
    std::fprintf(stderr, "working database: %.1f MB\n",
                 static_cast<double>(fs::file_size(shop->working())) / (1 << 20));
    return shop;
  }();
  return *ready;
}

// The limit: a plain copy of the working database into a folder, flushed to disk.
void plain_copy(const fs::path& from, const fs::path& folder) {
  fs::create_directories(folder);
  const auto to = folder / "plain-copy.db";
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  orvo::core::UniqueFd fd(::open(to.c_str(), O_WRONLY | O_CLOEXEC));
  if (!fd || ::fsync(fd.get()) != 0) throw std::runtime_error("flush failed");
}

void BM_SaveAfterWrite(benchmark::State& state) {
  auto& s = shop();
  // Every save must succeed: a failure would only show as a warning event.
  s.app = orvo::AppHandle(s.app_data, [&](std::string_view, const orvo::Json& payload) {
    state.SkipWithError(payload.get<std::string>().c_str());
  });
  for (auto _ : state) orvo::data_safety::save_after_write(s.app, s.database);
}

void BM_PlainCopiesToTwoFolders(benchmark::State& state) {
  auto& s = shop();
  for (auto _ : state)
    for (const auto& folder : s.locations) plain_copy(s.working(), folder / "plain");
}

void BM_Restore(benchmark::State& state) {
  auto& s = shop();
  // The restore over the application-data folder only: the chosen file names no other location, so the save
  // that follows it has no mirror to write.
  {
    auto connection = orvo::data_safety::open_working_database(s.app, orvo::database::Access::ReadWrite);
    auto stored = orvo::repositories::settings::upsert_settings(*connection, {{"backup_paths", ""}});
    if (!stored) state.SkipWithError(stored.error().display().c_str());
  }
  for (auto _ : state) {
    auto restored = orvo::data_safety::restore_and_save(s.app, s.database, s.restore_source);
    if (!restored) state.SkipWithError(restored.error().display().c_str());
  }
}

void BM_PlainCopy(benchmark::State& state) {
  auto& s = shop();
  for (auto _ : state) plain_copy(s.restore_source, s.root / "plain");
}

// The steps of the save, for reading the figures above: the online backup of the working database into its
// one consistent copy, beside it the quick_check of the state it copies, then what each extra location costs
// on its own thread, side by side with the others (copy; flush beside the comparison of the copy with the
// consistent one; rename once the check has passed).
void BM_StepOnlineBackup(benchmark::State& state) {
  auto& s = shop();
  const auto snapshot = s.root / "snapshot.tmp";
  for (auto _ : state) {
    {
      auto from = orvo::sqlite::Connection::open(s.working(), SQLITE_OPEN_READONLY);
      auto to = orvo::sqlite::Connection::open(snapshot, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
      if (!from || !to || !to->execute_batch("PRAGMA synchronous=OFF;") || !orvo::data_safety::copy_pages(*from, *to))
        state.SkipWithError("online backup failed");
    }
    state.PauseTiming();
    orvo::data_safety::remove_temp_database(snapshot);
    state.ResumeTiming();
  }
}

void BM_StepQuickCheck(benchmark::State& state) {
  auto& s = shop();
  for (auto _ : state) {
    auto checked = orvo::data_safety::check_integrity(s.restore_source);
    if (!checked) state.SkipWithError(checked.error().display().c_str());
  }
}

// Copy, flush, comparison and rename of one location's temporary file, each timed alone.
void BM_StepOfALocation(benchmark::State& state) {
  auto& s = shop();
  const auto folder = s.locations[0] / "steps";
  fs::create_directories(folder);
  const auto temporary = folder / ".zarn-step.tmp", destination = folder / "zarn.db";
  orvo::data_safety::FileOps ops;
  const auto compare = [&]() -> orvo::data_safety::FileResult<void> {
    auto same = ops.same_content(s.restore_source, temporary);
    if (!same) return std::unexpected(same.error());
    if (!*same) state.SkipWithError("the copy differs");
    return {};
  };
  const std::function<orvo::data_safety::FileResult<void>()> steps[] = {
      [&] { return ops.copy_file(s.restore_source, temporary); }, [&] { return ops.flush_file(temporary); }, compare,
      [&] { return orvo::data_safety::replace_with_retry(temporary, destination); }};
  const auto timed = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    for (std::size_t i = 0; i < std::size(steps); ++i) {
      const auto started = std::chrono::steady_clock::now();
      if (auto done = steps[i](); !done) state.SkipWithError(done.error().text().c_str());
      if (i == timed)
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
  }
}

// A write command's commit on its own connection (WAL mode), as opened and with synchronous EXTRA.
void BM_WriteCommand(benchmark::State& state) {
  auto& s = shop();
  const bool extra = state.range(0) != 0;
  const auto write = [&](std::int64_t value) {
    auto connection = orvo::data_safety::open_working_database(s.app, orvo::database::Access::ReadWrite);
    if (!connection || (extra && !connection->execute_batch("PRAGMA synchronous=EXTRA;")) ||
        !orvo::repositories::settings::upsert_settings(*connection, {{"probe", std::to_string(value)}}))
      state.SkipWithError("write failed");
  };
  write(-1);  // the first opening after other work is slower for reasons of its own
  for (auto _ : state) write(state.iterations());
}

// Parts of the save, for reading the figures above.
void BM_SnapshotDatabase(benchmark::State& state) {
  auto& s = shop();
  const auto snapshot = s.root / "snapshot.tmp";
  for (auto _ : state) {
    auto taken = orvo::data_safety::snapshot_database(s.working(), snapshot);
    if (!taken) state.SkipWithError(taken.error().display().c_str());
    orvo::data_safety::remove_temp_database(snapshot);
  }
}

BENCHMARK(BM_SaveAfterWrite)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_PlainCopiesToTwoFolders)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_StepOnlineBackup)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_StepQuickCheck)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
// 0: copy, 1: flush, 2: comparison with the consistent copy, 3: rename with its folder flush.
BENCHMARK(BM_StepOfALocation)
    ->ArgName("step")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseManualTime();
BENCHMARK(BM_SnapshotDatabase)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_WriteCommand)
    ->ArgName("extra")
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50)
    ->UseRealTime();
BENCHMARK(BM_Restore)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return orvo::bench::run_benchmarks_with_ratios(
      argc, argv,
      {{"save after a write, 2 extra locations / 2 plain copies", "BM_SaveAfterWrite", "BM_PlainCopiesToTwoFolders",
        1.5},
       {"restore / 1 plain copy", "BM_Restore", "BM_PlainCopy", 0},
       {"snapshot of the working database / 1 plain copy", "BM_SnapshotDatabase", "BM_PlainCopy", 0},
       {"quick_check / 1 plain copy", "BM_StepQuickCheck", "BM_PlainCopy", 0},
       {"write command at synchronous EXTRA / as opened", "BM_WriteCommand/extra:1", "BM_WriteCommand/extra:0", 0}});
}
