#include "repositories/reports/period.hpp"

#include <chrono>

namespace orvo::repositories::reports {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int number(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

// True for a date of the calendar written year-month-day with four, two and two digits ("2024-02-29").
// SQLite's date() would also read "now", day numbers such as "2460000", trailing text and days such as
// "2023-02-29", and turn some of them into another period; the reports take none of them.
bool is_calendar_date(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (i != 4 && i != 7 && !is_digit(text[i])) return false;
  const std::chrono::year_month_day date{std::chrono::year(number(text.substr(0, 4))),
                                         std::chrono::month(static_cast<unsigned>(number(text.substr(5, 2)))),
                                         std::chrono::day(static_cast<unsigned>(number(text.substr(8, 2))))};
  return date.ok();
}

// The calendar day a bound names: a date, or a date and a time of day. None for anything else.
std::optional<std::string_view> bound_day(std::string_view bound) {
  const std::string_view day = bound.substr(0, 10);
  if (!is_calendar_date(day)) return std::nullopt;
  std::string_view time = bound.substr(day.size());
  if (time.empty()) return day;
  // " HH:MM", " HH:MM:SS" or " HH:MM:SS.fraction", with a blank or a "T" before it; no zone, which would
  // move the moment to another day.
  if (time[0] != ' ' && time[0] != 'T') return std::nullopt;
  time.remove_prefix(1);
  const auto two_digits = [&](std::size_t at, int limit) {
    return time.size() >= at + 2 && is_digit(time[at]) && is_digit(time[at + 1]) && number(time.substr(at, 2)) <= limit;
  };
  if (!two_digits(0, 23) || time.size() < 3 || time[2] != ':' || !two_digits(3, 59)) return std::nullopt;
  if (time.size() == 5) return day;
  if (time[5] != ':' || !two_digits(6, 59)) return std::nullopt;
  if (time.size() == 8) return day;
  if (time[8] != '.' || time.size() == 9) return std::nullopt;
  for (char c : time.substr(9))
    if (!is_digit(c)) return std::nullopt;
  return day;
}

}  // namespace

std::optional<std::pair<std::string_view, std::string_view>> period_days(std::string_view from, std::string_view to) {
  const auto first = bound_day(from);
  const auto last = bound_day(to);
  if (!first || !last) return std::nullopt;
  return std::pair{*first, *last};
}

}  // namespace orvo::repositories::reports
