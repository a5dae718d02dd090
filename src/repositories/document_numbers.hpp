#pragma once

// Taking a document number advances its counter on the caller's transaction, so a document and its number
// are stored together or not at all.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/app_error.hpp"
#include "database/sqlite.hpp"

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

// A number read from its counter, and the value the counter takes once the number is used.
struct DocumentNumber {
  std::string text;
  std::int64_t value = 0;
  std::int64_t following = 0;
};

// Reads the counter's prefix and next number as they are, refusing only a counter that cannot be advanced
// (its `too_large` sentence). Estimates and their conversion number this way, with no lower bound.
Result<DocumentNumber> read_next_number(sqlite::Connection& connection, const Counter& counter);

// Sets an existing counter key; a missing key stays missing.
Result<void> update_counter(sqlite::Connection& connection, std::string_view key, std::int64_t value);

// Reads the counter's prefix and next number, refuses a next number below 1 ("{label} next number must be
// at least 1") or one that cannot be advanced (its `too_large` sentence), writes next + 1 back
// and answers the formatted number. Call it inside the transaction that stores the document.
Result<std::string> take_next_number(sqlite::Connection& connection, const Counter& counter);

}  // namespace orvo::repositories::document_numbers
