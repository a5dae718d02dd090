#include "repositories/settings/settings.hpp"

#include <fmt/format.h>

#include <limits>

#include "core/document_number.hpp"

namespace orvo::repositories::document_numbers {

Result<std::string> take_next_number(sqlite::Connection& connection, const Counter& counter, LowerBound bound) {
  ORVO_TRY(prefix, settings::read_text(connection, counter.prefix_key, counter.prefix_default));
  ORVO_TRY(next, settings::read_counter(connection, counter.next_key));
  // The database clamps a stored counter beyond the 64-bit range to the largest value; advancing that
  // would wrap to a negative number and hand out numbers already used.
  if (next == std::numeric_limits<std::int64_t>::max())
    return invalid(counter.too_large.empty() ? fmt::format("{} next number is too large", counter.label)
                                             : std::string(counter.too_large));
  if (bound == LowerBound::kOne && next < 1)
    return invalid(fmt::format("{} next number must be at least 1", counter.label));
  ORVO_CHECK(settings::write_value(connection, counter.next_key, std::to_string(next + 1)));
  return document_number::format_document_number(prefix, next);
}

}  // namespace orvo::repositories::document_numbers
