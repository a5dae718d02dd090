/*
 * Reads decimal text into a double independently of the user's locale.
 */
#include "core/decimal.hpp"

#include <locale.h>

#include <cstdlib>
#include <string>

namespace orvo::decimal {

double c_locale_value(std::string_view text) {
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
  // The copy supplies the terminating null that strtod_l needs and a string_view may lack. Text
  // that starts with no number gives 0.
  return strtod_l(std::string(text).c_str(), nullptr, c_locale);
}

}  // namespace orvo::decimal
