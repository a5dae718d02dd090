/*
 * Turns parsed JSON into plain C++ values and words the refusal when a value has the wrong type.
 * Each scalar decoder tests the JSON type before reading; a mismatch goes through invalid_type,
 * where describe_found names the value with the help of quote_debug and format_float. The helpers
 * at the end serve the header's record templates: members_by_key sets the order in which members
 * are decoded, member tells whether a field was sent, and two functions word a wrong array length.
 * No state is kept between calls.
 */
#include "core/json_decode.hpp"

#include <algorithm>
#include <charconv>
#include <limits>

#include <fmt/format.h>
#include <glib.h>

namespace orvo::decode {
namespace {

bool needs_unicode_escape(gunichar c, bool first) {
  // The plain space is itself a space separator, so without this early answer the switch would
  // escape it.
  if (c == ' ') return false;
  // A leading combining mark would attach itself to the opening quote; later ones follow a
  // character of the text and stay as they are.
  if (first && g_unichar_ismark(c)) return true;
  switch (g_unichar_type(c)) {
    case G_UNICODE_CONTROL:
    case G_UNICODE_FORMAT:
    case G_UNICODE_UNASSIGNED:
    case G_UNICODE_PRIVATE_USE:
    case G_UNICODE_SURROGATE:
    case G_UNICODE_LINE_SEPARATOR:
    case G_UNICODE_PARAGRAPH_SEPARATOR:
    case G_UNICODE_SPACE_SEPARATOR:
      return true;
    default:
      return false;
  }
}

// A string written the way the messages have always quoted it: in double quotes with debug escapes.
std::string quote_debug(const std::string& text) {
  std::string out = "\"";
  const char* p = text.c_str();
  const char* end = p + text.size();
  bool first = true;
  while (p < end) {
    const gunichar c = g_utf8_get_char_validated(p, end - p);
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {  // not possible for parsed JSON
      out += "\\u{fffd}";
      ++p;
      first = false;
      continue;
    }
    const char* next = g_utf8_next_char(p);
    switch (c) {
      case '\0':
        out += "\\0";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      default:
        if (needs_unicode_escape(c, first))
          out += fmt::format("\\u{{{:x}}}", c);
        else
          out.append(p, next);
    }
    first = false;
    p = next;
  }
  out += '"';
  return out;
}

}  // namespace

std::string format_float(double value) {
  // Room for any finite double in fixed notation: the largest has 309 integer digits, and the
  // tiniest need well under 400 characters.
  char buffer[512];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (ec != std::errc()) return fmt::format("{}", value);
  std::string text(buffer, end);
  // Whole values come out bare: 5.0 is written "5" and becomes "5.0", so it cannot be mistaken for
  // an integer.
  if (text.find('.') == std::string::npos) text += ".0";
  return text;
}

std::string describe_found(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return fmt::format("boolean `{}`", value.get<bool>());
    case Json::value_t::number_integer:
      return fmt::format("integer `{}`", value.get<std::int64_t>());
    // Read as unsigned, so that a number above the signed 64-bit range is quoted as it was sent.
    case Json::value_t::number_unsigned:
      return fmt::format("integer `{}`", value.get<std::uint64_t>());
    case Json::value_t::number_float:
      return fmt::format("floating point `{}`", format_float(value.get<double>()));
    case Json::value_t::string:
      return "string " + quote_debug(value.get_ref<const std::string&>());
    case Json::value_t::array:
      return "sequence";
    case Json::value_t::object:
      return "map";
    default:
      return "unit value";
  }
}

std::string invalid_type(const Json& found, std::string_view expected) {
  return fmt::format("invalid type: {}, expected {}", describe_found(found), expected);
}

Decoded<std::string> Decoder<std::string>::decode(const Json& value) {
  if (!value.is_string()) return std::unexpected(invalid_type(value, "a string"));
  return value.get<std::string>();
}

Decoded<std::int64_t> Decoder<std::int64_t>::decode(const Json& value) {
  // This test must come first: is_number_integer also holds for unsigned values, and reading
  // 9223372036854775808 as signed would wrap instead of being refused. A float, even 5.0, passes
  // neither test and is an invalid type.
  if (value.is_number_unsigned()) {
    const auto v = value.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      return std::unexpected(fmt::format("invalid value: integer `{}`, expected i64", v));
    return static_cast<std::int64_t>(v);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  return std::unexpected(invalid_type(value, "i64"));
}

Decoded<bool> Decoder<bool>::decode(const Json& value) {
  if (!value.is_boolean()) return std::unexpected(invalid_type(value, "a boolean"));
  return value.get<bool>();
}

Decoded<double> Decoder<double>::decode(const Json& value) {
  // Integers are accepted too; beyond 2^53 they may be rounded to the nearest double.
  if (!value.is_number()) return std::unexpected(invalid_type(value, "f64"));
  return value.get<double>();
}

// The search runs on after a match, which is how the last of several equal keys wins. The pointer
// refers into `object` and lasts no longer than it does.
const Json* member(const Json& object, std::string_view key) {
  const Json* found = nullptr;
  if (object.is_object())
    for (const auto& [name, value] : object.get_ref<const Json::object_t&>())
      if (name == key) found = &value;
  return found;
}

namespace detail {

// The iterators point into `object`, which must outlive them unchanged.
std::vector<Json::const_iterator> members_by_key(const Json& object, bool last_only) {
  std::vector<Json::const_iterator> members;
  members.reserve(object.size());
  for (auto it = object.begin(); it != object.end(); ++it) members.push_back(it);
  std::stable_sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.key() < b.key(); });
  if (last_only) {
    // Of a run of one key, the last member stands.
    const auto repeated = [](const auto& a, const auto& b) { return a.key() == b.key(); };
    // std::unique keeps the first of each run, so the order is turned round for it and back: a=1,
    // a=2, b becomes b, a=2, a=1, then b, a=2, and finally a=2, b.
    std::reverse(members.begin(), members.end());
    members.erase(std::unique(members.begin(), members.end(), repeated), members.end());
    std::reverse(members.begin(), members.end());
  }
  return members;
}

std::string invalid_length_short(std::size_t count, std::string_view name, std::size_t fields) {
  return fmt::format("invalid length {}, expected struct {} with {} elements", count, name, fields);
}

// Reached only once the fields have all decoded, so an ill-typed element is reported before
// surplus ones.
std::string invalid_length_long(std::size_t count) {
  return fmt::format("invalid length {}, expected fewer elements in array", count);
}

}  // namespace detail
}  // namespace orvo::decode
