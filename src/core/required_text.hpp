#pragma once

#include <string>
#include <string_view>

#include "core/app_error.hpp"

namespace orvo {

// The text without surrounding Unicode white space, or the sentence "{label} is required" when nothing is
// left of it.
Result<std::string> require_text(std::string_view label, std::string_view text);

}  // namespace orvo
