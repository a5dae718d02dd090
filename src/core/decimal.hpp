#pragma once

#include <string_view>

namespace orvo::decimal {

// The number a decimal text begins with, read in the C locale whatever the user's locale says the decimal
// point is; ±infinity beyond the range of a double and ±0 below it, as JavaScript reads such a number.
double c_locale_value(std::string_view text);

}  // namespace orvo::decimal
