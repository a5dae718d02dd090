#pragma once

// A serial-number list is one text with one serial number per line. Blank lines and the placeholder "N/A"
// (in any letter case) are not serial numbers. Two serial numbers are the same unit when their Unicode
// lower-case forms are equal.

#include <string>
#include <string_view>
#include <vector>

namespace orvo::serial_numbers {

// The serial numbers of a list text, each trimmed of white space, in order.
std::vector<std::string> parse(std::string_view text);
// The stored form of a list: the serial numbers joined with single line feeds.
std::string join(const std::vector<std::string>& serials);
// The form under which serial numbers are compared.
std::string comparison_key(std::string_view serial);

}  // namespace orvo::serial_numbers
