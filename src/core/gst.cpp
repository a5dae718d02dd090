#include "core/gst.hpp"

#include <algorithm>
#include <array>
#include <limits>

namespace orvo::gst {
namespace {

constexpr std::array<std::int64_t, 5> kListedRates = {0, 500, 1200, 1800, 2800};

// A product of two 64-bit values always fits; g++ offers the type as an extension.
__extension__ typedef __int128 Wide;

bool fits_i64(Wide value) {
  return value >= std::numeric_limits<std::int64_t>::min() && value <= std::numeric_limits<std::int64_t>::max();
}

}  // namespace

bool is_listed_rate(std::int64_t rate_basis_points) {
  return std::find(kListedRates.begin(), kListedRates.end(), rate_basis_points) != kListedRates.end();
}

bool is_hsn_digits(std::string_view code) {
  return std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<InclusiveSplit> split_inclusive(std::int64_t amount_minor, std::int64_t rate_basis_points) {
  const Wide divisor = static_cast<Wide>(10000) + rate_basis_points;
  if (divisor <= 0) return std::nullopt;
  const Wide taxable = (static_cast<Wide>(amount_minor) * 10000 + divisor / 2) / divisor;
  const Wide tax = static_cast<Wide>(amount_minor) - taxable;
  if (!fits_i64(taxable) || !fits_i64(tax)) return std::nullopt;
  return InclusiveSplit{static_cast<std::int64_t>(taxable), static_cast<std::int64_t>(tax)};
}

TaxParts apportion_tax(std::int64_t tax_minor, bool within_state) {
  if (!within_state) return {0, 0, tax_minor};
  const std::int64_t sgst = tax_minor / 2;
  return {tax_minor - sgst, sgst, 0};
}

}  // namespace orvo::gst
