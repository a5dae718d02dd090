#include "core/json.hpp"

#include <vector>

#include <fmt/format.h>

namespace orvo {
namespace {

// Builds the tree as the library's own builder does, and stops the parse as soon as nesting passes the
// limit. A member whose key repeats replaces the earlier one in its place, or, when `keep_repeated` is set,
// is kept beside it.
class TreeBuilder {
 public:
  TreeBuilder(Json& root, std::size_t max_depth, bool keep_repeated)
      : root_(root), max_depth_(max_depth), keep_repeated_(keep_repeated) {}

  bool null() { return add(Json(nullptr)); }
  bool boolean(bool value) { return add(Json(value)); }
  bool number_integer(Json::number_integer_t value) { return add(Json(value)); }
  bool number_unsigned(Json::number_unsigned_t value) { return add(Json(value)); }
  bool number_float(Json::number_float_t value, const Json::string_t&) { return add(Json(value)); }
  bool string(Json::string_t& value) { return add(Json(std::move(value))); }
  bool binary(Json::binary_t&) { return false; }  // JSON text holds none
  bool start_object(std::size_t) { return open(Json::object()); }
  bool start_array(std::size_t) { return open(Json::array()); }
  bool key(Json::string_t& value) {
    key_ = std::move(value);
    return true;
  }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
    if (message_.empty()) message_ = fmt::format("{} at byte {}", strip_library_prefix(ex.what()), position);
    return false;
  }

  const std::string& message() const { return message_; }

 private:
  // Places a value where the parse stands and answers where it went.
  Json* place(Json&& value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Json& container = *open_.back();
    if (container.is_array()) {
      container.get_ref<Json::array_t&>().push_back(std::move(value));
      return &container.get_ref<Json::array_t&>().back();
    }
    auto& members = container.get_ref<Json::object_t&>();
    if (keep_repeated_) {
      members.emplace_back(std::move(key_), std::move(value));
      return &members.back().second;
    }
    Json& member = members[key_];
    member = std::move(value);
    return &member;
  }

  bool add(Json&& value) {
    place(std::move(value));
    return true;
  }
  bool open(Json&& container) {
    if (open_.size() + 1 > max_depth_) {
      message_ = "recursion limit exceeded";
      return false;
    }
    open_.push_back(place(std::move(container)));
    return true;
  }
  bool close() {
    open_.pop_back();
    return true;
  }

  static std::string strip_library_prefix(std::string text) {
    // "[json.exception.parse_error.101] parse error at line 1, column 2: ..." -> the part after the tag.
    if (auto close = text.find("] "); close != std::string::npos) text.erase(0, close + 2);
    return text;
  }

  Json& root_;
  std::size_t max_depth_;
  bool keep_repeated_;
  std::vector<Json*> open_;
  std::string key_;
  std::string message_;
};

std::expected<Json, std::string> parse(std::string_view text, std::size_t max_depth, bool keep_repeated) {
  Json root;
  TreeBuilder builder(root, max_depth, keep_repeated);
  const bool ok = Json::sax_parse(text.begin(), text.end(), &builder, nlohmann::detail::input_format_t::json, true);
  if (!ok) return std::unexpected(builder.message().empty() ? std::string("invalid JSON") : builder.message());
  return root;
}

}  // namespace

std::expected<Json, std::string> parse_json(std::string_view text, std::size_t max_depth) {
  return parse(text, max_depth, false);
}

std::expected<Json, std::string> parse_request(std::string_view text) { return parse(text, kMaxJsonDepth, true); }

std::string dump_json(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace orvo
