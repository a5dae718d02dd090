#pragma once

// The period of a report: two calendar days, both included.

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "database/local_day.hpp"
#include "database/records.hpp"

namespace orvo::repositories::reports {

// The first and last day of a period, or none when a bound names no day. A bound is a calendar date written
// year-month-day ("2024-02-29"), or such a date and a time of day ("2024-03-10 23:59:59",
// "2024-03-10T08:30"), which the database reads as that same day.
std::optional<std::pair<std::string_view, std::string_view>> period_days(std::string_view from, std::string_view to);

// The rows of "SELECT <columns> <rest>" over the period, its days bound as ?1 and ?2 and `more` after them.
// A bound that names no day answers no rows.
template <fields::Described Row, class... More>
Result<std::vector<Row>> select_in_period(sqlite::Connection& connection, std::string_view rest, std::string_view from,
                                          std::string_view to, const More&... more) {
  const auto days = period_days(from, to);
  if (!days) return std::vector<Row>{};
  return sqlite::select_all<Row>(connection, rest, days->first, days->second, more...);
}

}  // namespace orvo::repositories::reports

// The conditions that a row lies in the period whose days `period_days` gave, bound as ?1 and ?2: a stored
// UTC timestamp by its local calendar date (the date its sheet prints), a date the user entered by itself.
// Macros so that they join the literal text of a fixed statement.
#define ORVO_STAMPED_IN_REPORT_PERIOD_SQL(column) ORVO_LOCAL_DAY_SQL(column) " BETWEEN ?1 AND ?2"
#define ORVO_DATED_IN_REPORT_PERIOD_SQL(column) "date(" column ") BETWEEN ?1 AND ?2"
