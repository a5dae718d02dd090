#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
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

// Builds a reply object member by member in the order written, with one allocation for the members: the
// initializer-list form copies every value once more and the keyed insert searches the keys already there,
// which shows in lists of tens of thousands of records.
class JsonObjectWriter {
 public:
  explicit JsonObjectWriter(std::size_t size) { members_.reserve(size); }

  template <class T>
  JsonObjectWriter& add(const char* key, const T& value) {
    members_.emplace_back(key, Json(value));
    return *this;
  }
  template <class T>
  JsonObjectWriter& add(const char* key, const std::optional<T>& value) {
    members_.emplace_back(key, optional_json(value));
    return *this;
  }

  Json done() { return Json(std::move(members_)); }

 private:
  Json::object_t members_;
};

// Writes a value as compact JSON text; invalid UTF-8 inside strings becomes U+FFFD, never an exception.
std::string dump_json(const Json& value);

}  // namespace orvo
