/*
 * Overflow-checked integer arithmetic and the conversion from floating point to whole paise. The
 * three checked operations rely on compiler builtins that report overflow, whereas rounding
 * clamps.
 */
#include "core/money.hpp"

#include <cmath>
#include <limits>

namespace orvo::money {

std::optional<std::int64_t> checked_add(std::int64_t a, std::int64_t b) {
  std::int64_t sum;
  if (__builtin_add_overflow(a, b, &sum)) return std::nullopt;
  return sum;
}

std::optional<std::int64_t> checked_sub(std::int64_t a, std::int64_t b) {
  std::int64_t difference;
  if (__builtin_sub_overflow(a, b, &difference)) return std::nullopt;
  return difference;
}

std::optional<std::int64_t> checked_mul(std::int64_t a, std::int64_t b) {
  std::int64_t product;
  if (__builtin_mul_overflow(a, b, &product)) return std::nullopt;
  return product;
}

std::int64_t round_saturating(double amount) {
  // Must precede the comparisons, which are all false for NaN and would let it reach the cast.
  if (std::isnan(amount)) return 0;
  const double rounded = std::round(amount);
  // 2^63 is exactly representable; every double below it converts without overflow.
  constexpr double kLimit = 9223372036854775808.0;
  if (rounded >= kLimit) return std::numeric_limits<std::int64_t>::max();
  // Strict, unlike the upper test, because -2^63 itself fits.
  if (rounded < -kLimit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(rounded);
}

}  // namespace orvo::money
