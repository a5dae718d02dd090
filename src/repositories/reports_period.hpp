#pragma once

// The period of a report: two calendar days, both included.

#include <optional>
#include <string_view>
#include <utility>

namespace orvo::repositories::reports {

// True for a date of the calendar written year-month-day with four, two and two digits ("2024-02-29").
// SQLite's date() would also read "now", day numbers such as "2460000", trailing text and days such as
// "2023-02-29", and turn some of them into another period; the reports take none of them.
bool is_calendar_date(std::string_view text);

// The calendar day a bound names: a date, or a date and a time of day ("2024-03-10 23:59:59",
// "2024-03-10T08:30"), which the database reads as that same day. None for anything else.
std::optional<std::string_view> bound_day(std::string_view bound);

// The first and last day of a period, or none when a bound names no day.
inline std::optional<std::pair<std::string_view, std::string_view>> period_days(std::string_view from,
                                                                                std::string_view to) {
  const auto first = bound_day(from);
  const auto last = bound_day(to);
  if (!first || !last) return std::nullopt;
  return std::pair{*first, *last};
}

}  // namespace orvo::repositories::reports

// The condition that the date part of a stored text lies in the period whose days `period_days` gave, bound
// as ?1 and ?2. A macro so that it joins the literal text of a fixed statement.
#define ORVO_IN_REPORT_PERIOD_SQL(column) "date(" column ") BETWEEN ?1 AND ?2"
