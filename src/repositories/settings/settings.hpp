#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.hpp"
#include "core/json_decode.hpp"
#include "database/sqlite.hpp"

namespace orvo::repositories::settings {

struct Setting {
  std::string key;
  std::string value;

  static constexpr decode::RequestForm kRequest{"Setting"};
  static constexpr auto fields() {
    return std::tuple{fields::field("key", &Setting::key, "key"), fields::field("value", &Setting::value, "value")};
  }
};

// Every row, ordered by key in byte order.
Result<std::vector<Setting>> list_settings(sqlite::Connection& connection);
// Writes every pair in one transaction: all or nothing. A key given twice keeps its last value.
Result<void> upsert_settings(sqlite::Connection& connection, const std::vector<Setting>& settings);

// The business GSTIN rule of a settings save: every pair with the key "business_gstin" must be empty or
// exactly 15 ASCII capital letters and digits.
Result<void> check_business_gstin(const std::vector<Setting>& settings);
// Empty or exactly 15 characters, each A-Z or 0-9, tested as sent.
bool is_valid_gstin(std::string_view value);

// One key's text, or `fallback` when no row has the key (an empty value stays empty).
Result<std::string> read_text(sqlite::Connection& connection, std::string_view key, std::string_view fallback);
// One key read as a counter: SQLite's CAST of the text to INTEGER; 1 when no row has the key.
Result<std::int64_t> read_counter(sqlite::Connection& connection, std::string_view key);
// Inserts or updates one key, stamping updated_at.
Result<void> write_value(sqlite::Connection& connection, std::string_view key, std::string_view value);

// The business bills with GST when `gst_enabled`, lower-cased, is "1", "yes" or "true", or, when that
// setting is missing or empty, when `business_gstin` is not blank.
Result<bool> gst_mode_enabled(sqlite::Connection& connection);

}  // namespace orvo::repositories::settings
