#pragma once

// The period of a report: two calendar dates, both days included.

#include <string_view>

namespace orvo::repositories::reports {

// True for a date of the calendar written year-month-day with four, two and two digits ("2024-02-29").
// SQLite's date() would also read "now", day numbers such as "2460000", trailing text and days such as
// "2023-02-29", and turn some of them into another period; the reports take none of them.
bool is_calendar_date(std::string_view text);

inline bool is_period(std::string_view from, std::string_view to) {
  return is_calendar_date(from) && is_calendar_date(to);
}

}  // namespace orvo::repositories::reports

// The condition that the date part of a stored text lies in the period bound as ?1 and ?2, for bounds that
// `is_period` accepted. A macro so that it joins the literal text of a fixed statement.
#define ORVO_IN_REPORT_PERIOD_SQL(column) "date(" column ") BETWEEN ?1 AND ?2"
