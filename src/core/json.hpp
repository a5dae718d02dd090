#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

namespace orvo {

using Json = nlohmann::ordered_json;

// Deeper nesting than any request or stored document of ours has; beyond it a text is refused, not parsed.
inline constexpr std::size_t kMaxJsonDepth = 128;

// Parses JSON text into a value, refusing malformed text and nesting deeper than `max_depth` with a message.
// A key given twice in one object keeps its first place and its last value, as JSON.parse reads it.
std::expected<Json, std::string> parse_json(std::string_view text, std::size_t max_depth = kMaxJsonDepth);

// Parses a command request as it was sent: an object keeps every member, a key given twice included, so that
// decoding can refuse a field given twice where a record asks for that (json_decode.hpp). Only the decoders
// read such a value.
std::expected<Json, std::string> parse_request(std::string_view text);

// A missing optional value is written as null.
template <class T>
Json optional_json(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

// A value as a reply writes it.
template <class T>
Json json_value(const T& value) {
  return Json(value);
}
template <class T>
Json json_value(const std::optional<T>& value) {
  return optional_json(value);
}
// The same from a value no longer needed: its texts go into the reply without a copy.
template <class T>
requires(!std::is_lvalue_reference_v<T>) Json json_value(T&& value) { return Json(std::forward<T>(value)); }
template <class T>
Json json_value(std::optional<T>&& value) {
  return value ? Json(std::move(*value)) : Json(nullptr);
}

// Writes a value as compact JSON text; invalid UTF-8 inside strings becomes U+FFFD, never an exception.
std::string dump_json(const Json& value);

}  // namespace orvo
