#pragma once

// Money is a signed 64-bit count of paise. Arithmetic on it that could leave that range answers none
// instead of wrapping, so a caller can refuse the value with its own sentence.

#include <cstdint>
#include <optional>

namespace orvo::money {

std::optional<std::int64_t> checked_add(std::int64_t a, std::int64_t b);
std::optional<std::int64_t> checked_sub(std::int64_t a, std::int64_t b);
std::optional<std::int64_t> checked_mul(std::int64_t a, std::int64_t b);

// A floating-point amount rounded to the nearest whole paisa, halves away from zero, clamped to the 64-bit
// range; not a number gives 0.
std::int64_t round_saturating(double amount);

}  // namespace orvo::money
