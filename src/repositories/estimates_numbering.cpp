/*
 * Formats the number a counter currently holds and works out the value after it, leaving the write
 * to a separate call, so reading alone uses up no number.
 */
#include "repositories/estimates_numbering.hpp"

#include <fmt/format.h>

#include <limits>

#include "core/document_number.hpp"
#include "repositories/settings.hpp"

namespace orvo::repositories::estimates {

Result<NumberAsRead> number_as_read(sqlite::Connection& connection, const document_numbers::Counter& counter) {
  ORVO_TRY(prefix, settings::read_text(connection, counter.prefix_key, counter.prefix_default));
  ORVO_TRY(next, settings::read_counter(connection, counter.next_key));
  // The database clamps a counter beyond the 64-bit range to the largest value; advancing it would wrap.
  if (next == std::numeric_limits<std::int64_t>::max())
    return invalid(fmt::format("{} next number is too large", counter.label));
  // A counter at 41 gives the text for 41 and a `following` of 42; the database still holds 41
  // until the caller stores the new value.
  return NumberAsRead{document_number::format_document_number(prefix, next), next + 1};
}

Result<void> update_counter(sqlite::Connection& connection, std::string_view key, std::int64_t value) {
  ORVO_CHECK(sqlite::execute(connection,
                             "UPDATE settings SET value = ?1, updated_at = CURRENT_TIMESTAMP WHERE key = ?2",
                             std::to_string(value), key));
  // The number of changed rows is not looked at, so a missing key still counts as success.
  return {};
}

}  // namespace orvo::repositories::estimates
