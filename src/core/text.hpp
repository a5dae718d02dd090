#pragma once

#include <string>
#include <string_view>

namespace orvo::text {

// Removes Unicode white space (the White_Space property) from both ends.
std::string_view trim(std::string_view text);
inline std::string trimmed(std::string_view text) { return std::string(trim(text)); }
inline bool is_blank(std::string_view text) { return trim(text).empty(); }

// Unicode lower- and upper-case mappings of the whole text ("ß" upper-cases to "SS"); bytes that are not
// UTF-8 become U+FFFD first.
std::string to_lower(std::string_view text);
std::string to_upper(std::string_view text);
// Folds only A-Z, as SQLite's lower() and NOCASE do.
std::string ascii_lower(std::string_view text);
bool ascii_iequals(std::string_view a, std::string_view b);

// Whether the text is UTF-8 already, so that valid_utf8 would give it back unchanged (NUL bytes are UTF-8).
bool is_utf8(std::string_view text);

// Replaces every byte sequence that is not UTF-8 with U+FFFD.
std::string valid_utf8(std::string_view text);

}  // namespace orvo::text
