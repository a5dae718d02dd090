#include "plain_sql.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace orvo::bench {

std::size_t step_all(sqlite3* db, const char* sql, std::initializer_list<SqlParameter> parameters) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "cannot prepare %s: %s\n", sql, sqlite3_errmsg(db));
    std::exit(1);
  }
  const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw, sqlite3_finalize);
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
    for (int column = 0; column < columns; ++column)
      if (sqlite3_column_type(raw, column) == SQLITE_TEXT)
        benchmark::DoNotOptimize(sqlite3_column_text(raw, column));
      else
        benchmark::DoNotOptimize(sqlite3_column_int64(raw, column));
  }
  return rows;
}

void read_descriptions_and_purchases(sqlite3* db) {
  step_all(db, "SELECT description FROM invoice_items");
  step_all(db,
           "SELECT id,vendor_name,vendor_gstin,purchase_invoice_number,item_description,hsn_code,serial_number,"
           "purchase_date,quantity,gst_type,gst_rate_basis_points,taxable_minor,cgst_minor,sgst_minor,igst_minor,"
           "total_minor,sale_rate_minor,freight_minor,round_off_minor,notes,mrp_minor FROM purchases "
           "ORDER BY purchase_date DESC,id DESC");
}

}  // namespace orvo::bench
