#include "core/json.hpp"

#include <fmt/format.h>

namespace orvo {
namespace {

// Wraps the library's tree builder and stops the parse as soon as nesting passes the limit.
class DepthLimitedBuilder : public nlohmann::detail::json_sax_dom_parser<Json> {
  using Base = nlohmann::detail::json_sax_dom_parser<Json>;

 public:
  DepthLimitedBuilder(Json& root, std::size_t max_depth) : Base(root, false), max_depth_(max_depth) {}

  bool start_object(std::size_t elements) {
    if (++depth_ > max_depth_) return too_deep();
    return Base::start_object(elements);
  }
  bool end_object() {
    --depth_;
    return Base::end_object();
  }
  bool start_array(std::size_t elements) {
    if (++depth_ > max_depth_) return too_deep();
    return Base::start_array(elements);
  }
  bool end_array() {
    --depth_;
    return Base::end_array();
  }
  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& ex) {
    (void)token;
    if (message_.empty()) message_ = fmt::format("{} at byte {}", strip_library_prefix(ex.what()), position);
    return false;
  }

  const std::string& message() const { return message_; }

 private:
  bool too_deep() {
    message_ = "recursion limit exceeded";
    return false;
  }
  static std::string strip_library_prefix(std::string text) {
    // "[json.exception.parse_error.101] parse error at line 1, column 2: ..." -> the part after the tag.
    if (auto close = text.find("] "); close != std::string::npos) text.erase(0, close + 2);
    return text;
  }

  std::size_t max_depth_;
  std::size_t depth_ = 0;
  std::string message_;
};

}  // namespace

std::expected<Json, std::string> parse_json(std::string_view text, std::size_t max_depth) {
  Json root;
  DepthLimitedBuilder builder(root, max_depth);
  const bool ok = Json::sax_parse(text.begin(), text.end(), &builder, nlohmann::detail::input_format_t::json, true);
  if (!ok) return std::unexpected(builder.message().empty() ? std::string("invalid JSON") : builder.message());
  return root;
}

std::string dump_json(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace orvo
