#pragma once

// The period of a report: two calendar days, both included.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "database/records.hpp"

namespace orvo::repositories::reports {

// What a report's period is compared with.
enum class PeriodOf {
  // Timestamps stored in UTC as CURRENT_TIMESTAMP writes them ("2026-11-30 18:31:00"): each counts on its
  // local calendar day, the date its sheet prints.
  StoredTimes,
  // Dates the user entered ("2026-12-01"): each counts on itself.
  EnteredDates,
};

// The values a period binds as ?1 and ?2, or none when a bound names no day. A bound is a calendar date
// written year-month-day ("2024-02-29"), or such a date and a time of day ("2024-03-10 23:59:59",
// "2024-03-10T08:30"), which names that same day. For stored times they are the first and the last second of
// the period's local days, as stored UTC times: the local period is turned into UTC once, and the stored times
// are compared as they are, with no conversion of each stored time to its local day. For entered dates they
// are the days themselves.
std::optional<std::pair<std::string, std::string>> period_parameters(PeriodOf kind, std::string_view from,
                                                                     std::string_view to);

// The rows of "SELECT <columns> <rest>" over the period, its values bound as ?1 and ?2 and `more` after them.
// A bound that names no day answers no rows.
template <fields::Described Row, class... More>
Result<std::vector<Row>> select_in_period(sqlite::Connection& connection, PeriodOf kind, std::string_view rest,
                                          std::string_view from, std::string_view to, const More&... more) {
  const auto parameters = period_parameters(kind, from, to);
  if (!parameters) return std::vector<Row>{};
  return sqlite::select_all<Row>(connection, rest, parameters->first, parameters->second, more...);
}

}  // namespace orvo::repositories::reports

// The conditions that a row lies in the period whose values `period_parameters` gave, bound as ?1 and ?2.
// Macros so that they join the literal text of a fixed statement.
#define ORVO_STORED_TIME_IN_REPORT_PERIOD_SQL(column) column " BETWEEN ?1 AND ?2"
#define ORVO_ENTERED_DATE_IN_REPORT_PERIOD_SQL(column) "date(" column ") BETWEEN ?1 AND ?2"
