#pragma once

// The settings store (the key and value texts everything the user configures is kept in) and the document
// numbers taken from its counters.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/app_error.hpp"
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

// Taking a document number advances its counter on the caller's transaction, so a document and its number
// are stored together or not at all.
namespace orvo::repositories::document_numbers {

// The settings behind one kind of document.
struct Counter {
  std::string_view prefix_key;      // e.g. "job_prefix"
  std::string_view prefix_default;  // used when the prefix key is missing, e.g. "JOB"
  std::string_view next_key;        // e.g. "job_next_number"
  std::string_view label;           // starts the refusal texts, e.g. "Job" in "Job next number must be at least 1"
  // The refusal of a counter that cannot be advanced; "{label} next number is too large" when empty.
  std::string_view too_large = {};
};

inline constexpr Counter kJobCounter{"job_prefix", "JOB", "job_next_number", "Job"};
// An invoice whose number would pass the 64-bit range is refused like any other amount out of range.
inline constexpr Counter kInvoiceCounter{"invoice_prefix", "INV", "invoice_next_number", "Invoice",
                                         "Invalid invoice amount, discount, round off, or tax rate"};
inline constexpr Counter kEstimateCounter{"estimate_prefix", "EST", "estimate_next_number", "Estimate"};

// Whether a next number below 1 is refused ("{label} next number must be at least 1"), as job and invoice
// creation do, or used as it is (EST-00000), as estimates and their conversion do.
enum class LowerBound { kNone, kOne };

// Reads the counter's prefix and next number, refuses a next number that cannot be advanced (its `too_large`
// sentence) or one below the bound, writes next + 1 back by insert-or-update and answers the formatted
// number. Call it inside the transaction that stores the document.
Result<std::string> take_next_number(sqlite::Connection& connection, const Counter& counter, LowerBound bound);

}  // namespace orvo::repositories::document_numbers
