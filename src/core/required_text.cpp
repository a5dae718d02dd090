/*
 * Checks mandatory text: trimming precedes the empty test, so blanks alone are refused.
 */
#include "core/required_text.hpp"

#include "core/text.hpp"

namespace orvo {

Result<std::string> require_text(std::string_view label, std::string_view text) {
  std::string value = text::trimmed(text);
  if (value.empty()) return invalid(std::string(label) + " is required");
  return value;
}

}  // namespace orvo
