/*
 * Turns points in time into local-time text for snapshot names, temporary file names and the page,
 * and recognises snapshot names again. Writing and recognising share one fixed layout, so a change
 * to the format must be made in both. The only shared state is an atomic counter.
 */
#include "data_safety/timestamps.hpp"

#include <atomic>
#include <cstdint>
#include <cstdlib>

#include <fmt/format.h>

namespace orvo::data_safety {
namespace {

std::atomic<std::uint64_t> temp_name_counter{0};

// localtime_r fills the caller's own buffer, so concurrent calls share no result. It also sets
// tm_gmtoff, which the RFC 3339 text needs.
std::tm local_time(std::time_t seconds) {
  std::tm local{};
  localtime_r(&seconds, &local);
  return local;
}

// Reads `width` decimal digits at `at`; -1 when any of them is not a digit.
int digits(std::string_view text, std::size_t at, std::size_t width) {
  // There is no bounds check here: the caller must have made sure that the text reaches at +
  // width.
  int value = 0;
  for (std::size_t i = at; i < at + width; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

std::string timestamp_text(std::chrono::system_clock::time_point when) {
  const auto since_epoch = std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch());
  // Floor keeps the fraction from going negative before 1970: -0.5 s becomes second -1 plus
  // 500000000 ns, where truncation would give -500000000.
  auto seconds = std::chrono::floor<std::chrono::seconds>(since_epoch);
  const auto nanos = (since_epoch - seconds).count();
  const std::tm local = local_time(static_cast<std::time_t>(seconds.count()));
  return fmt::format("{:04}-{:02}-{:02}_{:02}-{:02}-{:02}-{:09}", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                     local.tm_hour, local.tm_min, local.tm_sec, nanos);
}

bool is_timestamp_text(std::string_view text) {
  // YYYY-MM-DD_hh-mm-ss-nnnnnnnnn
  constexpr std::string_view shape = "0000-00-00_00-00-00-000000000";
  // Must come first, since the fixed positions read below rely on this length.
  if (text.size() != shape.size()) return false;
  // A '0' in the shape marks a digit position, checked later; the other characters must match
  // exactly.
  for (std::size_t i = 0; i < shape.size(); ++i)
    if (shape[i] != '0' && text[i] != shape[i]) return false;
  const int year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
  const int hour = digits(text, 11, 2), minute = digits(text, 14, 2), second = digits(text, 17, 2);
  if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0 || digits(text, 20, 9) < 0) return false;
  const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                         std::chrono::day{static_cast<unsigned>(day)}};
  // ok() knows month lengths and leap years: 2023-02-29 is refused, 2024-02-29 accepted.
  return date.ok() && hour < 24 && minute < 60 && second < 60;
}

std::string unique_temp_suffix() {
  return fmt::format("{}-{}", timestamp_text(std::chrono::system_clock::now()), temp_name_counter.fetch_add(1));
}

std::string rfc3339_local(const timespec& when) {
  const std::tm local = local_time(when.tv_sec);
  std::string text = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", local.tm_year + 1900, local.tm_mon + 1,
                                 local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  const long nanos = when.tv_nsec;
  if (nanos != 0) {
    // Tries the shortest form first: 500000000 gives .500, 1500000 gives .001500 and 1 gives
    // .000000001.
    if (nanos % 1'000'000 == 0)
      text += fmt::format(".{:03}", nanos / 1'000'000);
    else if (nanos % 1'000 == 0)
      text += fmt::format(".{:06}", nanos / 1'000);
    else
      text += fmt::format(".{:09}", nanos);
  }
  // The sign is written apart from the hours, or an offset of -30 minutes would lose it: -12600 s
  // is -210 minutes, written -03:30.
  const long offset_minutes = local.tm_gmtoff / 60;
  text += fmt::format("{}{:02}:{:02}", offset_minutes < 0 ? '-' : '+', std::labs(offset_minutes) / 60,
                      std::labs(offset_minutes) % 60);
  return text;
}

}  // namespace orvo::data_safety
