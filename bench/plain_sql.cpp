/*
 * Runs SQL straight through SQLite's C interface as a baseline for benchmarks; the stock reads
 * take their statements from the repository itself and pass each through the same stepping
 * function.
 */
#include "plain_sql.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "repositories/stock/stock.hpp"

namespace orvo::bench {

std::size_t step_all(sqlite3* db, const char* sql, std::initializer_list<SqlParameter> parameters) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "cannot prepare %s: %s\n", sql, sqlite3_errmsg(db));
    std::exit(1);
  }
  const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw, sqlite3_finalize);
  // SQLite numbers parameters from 1, hence the increment before each bind.
  int index = 0;
  for (const auto& parameter : parameters) {
    ++index;
    if (const auto* text = std::get_if<std::string_view>(&parameter))
      sqlite3_bind_text(raw, index, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
    else
      sqlite3_bind_int64(raw, index, std::get<std::int64_t>(parameter));
  }
  const int columns = sqlite3_column_count(raw);
  std::size_t rows = 0;
  while (sqlite3_step(raw) == SQLITE_ROW) {
    ++rows;
    // Fetching each value makes SQLite decode it; whatever is not text is read as an integer, so
    // NULL gives 0.
    for (int column = 0; column < columns; ++column)
      if (sqlite3_column_type(raw, column) == SQLITE_TEXT)
        benchmark::DoNotOptimize(sqlite3_column_text(raw, column));
      else
        benchmark::DoNotOptimize(sqlite3_column_int64(raw, column));
  }
  return rows;
}

void read_descriptions_and_purchases(sqlite3* db) {
  // Copied to a std::string because the prepare call reads up to a terminating zero, which a
  // string_view need not have.
  for (const std::string_view sql : repositories::purchases::stock_sql()) step_all(db, std::string(sql).c_str());
}

}  // namespace orvo::bench
