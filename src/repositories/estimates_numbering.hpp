#pragma once

// Estimate numbering and estimate conversion take their numbers as the counter reads, with no lower bound
// (a counter of 0 numbers a document 00000); the caller writes `following` back in its own way.

#include <cstdint>
#include <string>

#include "database/sqlite.hpp"
#include "repositories/document_numbers.hpp"

namespace orvo::repositories::estimates {

struct NumberAsRead {
  std::string number;
  std::int64_t following = 0;
};

// Refuses only a counter that cannot be advanced ("{label} next number is too large").
Result<NumberAsRead> number_as_read(sqlite::Connection& connection, const document_numbers::Counter& counter);

// Sets an existing counter key; a missing key stays missing.
Result<void> update_counter(sqlite::Connection& connection, std::string_view key, std::int64_t value);

}  // namespace orvo::repositories::estimates
