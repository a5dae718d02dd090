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

// Whether a next number below 1 is refused ("{label} next number must be at least 1"), as job and invoice
// creation do, or used as it is (EST-00000), as estimates and their conversion do.
enum class LowerBound { kNone, kOne };

// Reads the counter's prefix and next number, refuses a next number that cannot be advanced (its `too_large`
// sentence) or one below the bound, writes next + 1 back by insert-or-update and answers the formatted
// number. Call it inside the transaction that stores the document.
Result<std::string> take_next_number(sqlite::Connection& connection, const Counter& counter, LowerBound bound);

}  // namespace orvo::repositories::document_numbers
