/*
 * Stores settings as key and text rows and reads them back as texts, counters or a yes/no answer.
 * Each write goes through one insert-or-update statement; saving a list wraps those writes in a
 * transaction, while a single write opens none and so belongs to whatever transaction the caller
 * has open. The GSTIN check only looks at a list: the save does not run it itself.
 */
#include "repositories/settings/settings.hpp"

#include "core/text.hpp"
#include "database/records.hpp"

namespace orvo::repositories::settings {

Result<std::vector<Setting>> list_settings(sqlite::Connection& connection) {
  return sqlite::select_all<Setting>(connection, "FROM settings ORDER BY key");
}

Result<void> write_value(sqlite::Connection& connection, std::string_view key, std::string_view value) {
  ORVO_CHECK(sqlite::execute(connection,
                             "INSERT INTO settings(key, value, updated_at) VALUES(?1, ?2, CURRENT_TIMESTAMP) "
                             "ON CONFLICT(key) DO UPDATE SET value=excluded.value, updated_at=CURRENT_TIMESTAMP",
                             key, value));
  return {};
}

Result<void> upsert_settings(sqlite::Connection& connection, const std::vector<Setting>& settings) {
  ORVO_TRY(transaction, sqlite::Transaction::begin(connection));
  // Pairs are written in list order, so a repeated key is overwritten by its later value. A failed
  // write returns before the commit.
  for (const auto& setting : settings) ORVO_CHECK(write_value(connection, setting.key, setting.value));
  return transaction.commit();
}

bool is_valid_gstin(std::string_view value) {
  if (value.empty()) return true;
  if (value.size() != 15) return false;
  // Nothing is trimmed or upper-cased first, so a blank or a small letter is refused.
  for (char c : value)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

Result<void> check_business_gstin(const std::vector<Setting>& settings) {
  // Every pair is checked: the save keeps the last one, so a valid first pair must not hide a bad later one.
  for (const auto& setting : settings)
    if (setting.key == "business_gstin" && !is_valid_gstin(setting.value))
      return invalid("Business GSTIN must contain exactly 15 capital letters and numbers");
  return {};
}

Result<std::string> read_text(sqlite::Connection& connection, std::string_view key, std::string_view fallback) {
  // The outer SELECT has no FROM and so yields exactly one row, even when the key is missing.
  return sqlite::query_one(connection, "SELECT COALESCE((SELECT value FROM settings WHERE key=?1), ?2)",
                           sqlite::first_text, key, fallback);
}

Result<std::int64_t> read_counter(sqlite::Connection& connection, std::string_view key) {
  // The cast reads leading digits: '42abc' gives 42 and 'abc' gives 0, not the 1 of a missing key.
  return sqlite::query_one(connection,
                           "SELECT CAST(COALESCE((SELECT value FROM settings WHERE key=?1), '1') AS INTEGER)",
                           sqlite::first_i64, key);
}

Result<bool> gst_mode_enabled(sqlite::Connection& connection) {
  ORVO_TRY(flag, read_text(connection, "gst_enabled", ""));
  // A non-empty flag decides alone: "no" turns GST off even when a GSTIN is stored.
  if (!flag.empty()) {
    const std::string lowered = text::to_lower(flag);
    return lowered == "1" || lowered == "yes" || lowered == "true";
  }
  ORVO_TRY(gstin, read_text(connection, "business_gstin", ""));
  return !text::is_blank(gstin);
}

}  // namespace orvo::repositories::settings
