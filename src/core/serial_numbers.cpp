/*
 * Turns a serial-number text into separate entries and back; parsing keeps duplicates and letter
 * case, and case is folded only in comparison_key.
 */
#include "core/serial_numbers.hpp"

#include "core/text.hpp"

namespace orvo::serial_numbers {

std::vector<std::string> parse(std::string_view text) {
  std::vector<std::string> serials;
  std::size_t start = 0;
  // At start == size one last empty piece is read and dropped: "A1\n" gives "A1", then "", and
  // start becomes 4, past the size of 3.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    // Trimming also takes off the carriage return that a CRLF line end leaves on the piece.
    const std::string_view piece = text::trim(text.substr(start, end - start));
    if (!piece.empty() && !text::ascii_iequals(piece, "n/a")) serials.emplace_back(piece);
    start = end + 1;
  }
  return serials;
}

std::string join(const std::vector<std::string>& serials) {
  std::string joined;
  for (std::size_t i = 0; i < serials.size(); ++i) {
    if (i > 0) joined += '\n';
    joined += serials[i];
  }
  return joined;
}

std::string comparison_key(std::string_view serial) {
  // Most serial numbers are ASCII, whose Unicode lower case is the ASCII one; skip the general mapping.
  for (char c : serial)
    if (static_cast<unsigned char>(c) >= 0x80) return text::to_lower(serial);
  return text::ascii_lower(serial);
}

}  // namespace orvo::serial_numbers
