/*
 * Does the tax arithmetic in whole minor units, so that the parts always add up to the amount they
 * came from. An inclusive amount is split into taxable value and tax, a tax can be shared over
 * lines by their totals, and a tax can be divided by place of supply. Products are formed in 128
 * bits, and a split that does not fit 64 bits gives no value.
 */
#include "core/gst.hpp"

#include <algorithm>
#include <limits>
#include <utility>

namespace orvo::gst {
namespace {

// A product of two 64-bit values always fits; g++ offers the type as an extension.
__extension__ typedef __int128 Wide;

bool fits_i64(Wide value) {
  return value >= std::numeric_limits<std::int64_t>::min() && value <= std::numeric_limits<std::int64_t>::max();
}

}  // namespace

bool is_listed_rate(std::int64_t rate_basis_points) {
  return std::find(kListedRatesBasisPoints.begin(), kListedRatesBasisPoints.end(), rate_basis_points) !=
         kListedRatesBasisPoints.end();
}

// Tests the characters only, so an empty code passes and the length is left to the caller.
bool is_hsn_digits(std::string_view code) {
  return std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<InclusiveSplit> split_inclusive(std::int64_t amount_minor, std::int64_t rate_basis_points) {
  const Wide divisor = static_cast<Wide>(10000) + rate_basis_points;
  if (divisor <= 0) return std::nullopt;
  // Adding half the divisor rounds a non-negative amount to the nearest unit. For 100 at 1800
  // basis points, 1005900 / 11800 gives 85 taxable, leaving 15 as tax.
  const Wide taxable = (static_cast<Wide>(amount_minor) * 10000 + divisor / 2) / divisor;
  // Tax is the remainder rather than a second rounding, so both parts sum exactly to the amount.
  const Wide tax = static_cast<Wide>(amount_minor) - taxable;
  if (!fits_i64(taxable) || !fits_i64(tax)) return std::nullopt;
  return InclusiveSplit{static_cast<std::int64_t>(taxable), static_cast<std::int64_t>(tax)};
}

// Shares by largest remainder: each line gets its rounded-down part, then the units left over go
// one each to the largest fractions. A tax of 100 over totals 100, 0 and 200 gives 33 and 66
// first, and the last unit makes it 33, 0 and 67. Lines with no positive total get nothing.
std::vector<std::int64_t> share_by_line_totals(std::int64_t tax_minor, const std::vector<std::int64_t>& totals) {
  std::vector<std::int64_t> shares(totals.size(), 0);
  Wide weight = 0;
  for (const std::int64_t total : totals) weight += std::max<std::int64_t>(total, 0);
  if (tax_minor <= 0 || weight == 0) return shares;
  // Caps the tax at the sum of the positive totals, so no line's share exceeds its total.
  const Wide shared = std::min<Wide>(tax_minor, weight);
  std::vector<std::pair<Wide, std::size_t>> fractions;  // what each line's share leaves below the next paisa
  Wide given = 0;
  for (std::size_t line = 0; line < totals.size(); ++line) {
    if (totals[line] <= 0) continue;
    const Wide exact = shared * totals[line];
    shares[line] = static_cast<std::int64_t>(exact / weight);
    given += shares[line];
    fractions.emplace_back(exact % weight, line);
  }
  // Equal fractions favour the later line, which makes the result repeatable: 10 over three totals
  // of 5 gives 3, 3 and 4.
  std::sort(fractions.begin(), fractions.end(), [](const auto& a, const auto& b) {
    return a.first > b.first || (a.first == b.first && a.second > b.second);
  });
  // Fewer units remain than there are lines with a fraction, so the index stays within the list.
  for (std::size_t next = 0; given < shared; ++next, ++given) ++shares[fractions[next].second];
  return shares;
}

// An odd unit goes to the first part: 15 within the state becomes 8 and 7. Outside it the whole
// tax is the third part.
TaxParts apportion_tax(std::int64_t tax_minor, bool within_state) {
  if (!within_state) return {0, 0, tax_minor};
  const std::int64_t sgst = tax_minor / 2;
  return {tax_minor - sgst, sgst, 0};
}

}  // namespace orvo::gst
