#pragma once

#include <chrono>
#include <ctime>
#include <string>
#include <string_view>

namespace orvo::data_safety {

// The local time as "YYYY-MM-DD_hh-mm-ss-nnnnnnnnn" (the fraction in nanoseconds). Every field is
// zero-padded, so ordering these texts byte by byte orders them by time: snapshot folders are named so.
std::string timestamp_text(std::chrono::system_clock::time_point when);

// Whether the whole text reads back as a date and time written by timestamp_text.
bool is_timestamp_text(std::string_view text);

// A name part that no other temporary file of this process shares: the timestamp text of now, a hyphen and
// a process-wide counter, so two names made at the same instant still differ.
std::string unique_temp_suffix();

// RFC 3339 local time with the local offset (never "Z"), such as "2024-05-01T10:20:30.500+05:30": the
// fraction of the second only when it is not zero, with the fewest of 3, 6 or 9 digits that show it exactly.
std::string rfc3339_local(const timespec& when);

}  // namespace orvo::data_safety
