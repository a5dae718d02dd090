#include "repositories/reports/period.hpp"

#include <time.h>

#include <algorithm>
#include <chrono>

#include <fmt/format.h>

#include "repositories/reports/reports.hpp"

namespace orvo::repositories::reports {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int number(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

// The date of a text of ten digits and hyphens laid out as year-month-day, whether or not the calendar has it.
std::chrono::year_month_day date_of(std::string_view text) {
  return {std::chrono::year(number(text.substr(0, 4))),
          std::chrono::month(static_cast<unsigned>(number(text.substr(5, 2)))),
          std::chrono::day(static_cast<unsigned>(number(text.substr(8, 2))))};
}

// True for a date of the calendar written year-month-day with four, two and two digits ("2024-02-29").
// SQLite's date() would also read "now", day numbers such as "2460000", trailing text and days such as
// "2023-02-29", and turn some of them into another period; the reports take none of them.
bool is_calendar_date(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (i != 4 && i != 7 && !is_digit(text[i])) return false;
  return date_of(text).ok();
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

using Seconds = std::chrono::sys_seconds;

// The local calendar day of a moment, read as the database's 'localtime' reads it: through localtime_r, in
// the computer's zone.
std::chrono::sys_days local_day(Seconds moment) {
  const std::time_t time = moment.time_since_epoch().count();
  std::tm local{};
  localtime_r(&time, &local);
  return std::chrono::year_month_day{std::chrono::year(local.tm_year + 1900),
                                     std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)),
                                     std::chrono::day(static_cast<unsigned>(local.tm_mday))};
}

// The first second whose local day is `day` or a later one. No zone is a whole day away from UTC, so it lies
// within a day of the day's UTC midnight; local days only ever follow one another, so halving that span finds
// the second, whatever the zone's offset and its summer time.
Seconds start_of_local_day(std::chrono::sys_days day) {
  const Seconds midnight(day);
  Seconds earlier = midnight - std::chrono::days(1);  // still on an earlier local day
  Seconds start = midnight + std::chrono::days(1);    // on `day` or later
  while (start - earlier > std::chrono::seconds(1)) {
    const Seconds middle = earlier + (start - earlier) / 2;
    (local_day(middle) < day ? earlier : start) = middle;
  }
  return start;
}

// A moment as CURRENT_TIMESTAMP stores it, kept within the years that such a text can hold.
std::string stored_time(Seconds moment) {
  using namespace std::chrono;
  const Seconds first = sys_days(year(0) / January / 1);
  const Seconds last = sys_days(year(9999) / December / 31) + hours(23) + minutes(59) + seconds(59);
  moment = std::clamp(moment, first, last);
  const auto day = floor<days>(moment);
  const year_month_day date(day);
  const hh_mm_ss time(moment - day);
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", static_cast<int>(date.year()),
                     static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), time.hours().count(),
                     time.minutes().count(), time.seconds().count());
}

}  // namespace

std::optional<std::pair<std::string, std::string>> period_parameters(PeriodOf kind, std::string_view from,
                                                                     std::string_view to) {
  const auto first = bound_day(from);
  const auto last = bound_day(to);
  if (!first || !last) return std::nullopt;
  if (kind == PeriodOf::EnteredDates) return std::pair{std::string(*first), std::string(*last)};
  return std::pair{stored_time(start_of_local_day(date_of(*first))),
                   stored_time(start_of_local_day(std::chrono::sys_days(date_of(*last)) + std::chrono::days(1)) -
                               std::chrono::seconds(1))};
}

std::optional<std::pair<std::string, std::string>> stored_time_period(const std::string& from, const std::string& to) {
  return period_parameters(PeriodOf::StoredTimes, from, to);
}

}  // namespace orvo::repositories::reports
