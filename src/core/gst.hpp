#pragma once

// The GST-inclusive split: how much of an amount that already includes GST is taxable value and how much
// is tax, and how the tax divides between CGST and SGST within the state or goes whole to IGST. Also the
// rates and HSN codes a purchase or an item-master entry may be saved with.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace orvo::gst {

// 100 %: the highest GST rate a document or a line may carry, in basis points.
inline constexpr std::int64_t kLargestRateBasisPoints = 10000;

// The rates a purchase or an item-master entry may carry, in basis points: 0, 5, 12, 18 and 28 per cent. The
// page offers the same (frontend/domain/gst-rates.js; tests/value_sets.json holds both to one list).
inline constexpr std::array<std::int64_t, 5> kListedRatesBasisPoints = {0, 500, 1200, 1800, 2800};

// One of kListedRatesBasisPoints.
bool is_listed_rate(std::int64_t rate_basis_points);
// Every character one of the ASCII digits 0 to 9, as the code was sent (untrimmed); the empty code passes.
bool is_hsn_digits(std::string_view code);

struct InclusiveSplit {
  std::int64_t taxable_minor = 0;
  std::int64_t tax_minor = 0;
};

// taxable = (amount × 10000 + d div 2) div d with d = 10000 + rate, tax = amount − taxable, computed in
// 128 bits and truncating towards zero. None when d is not positive or a result leaves the 64-bit range
// (possible only for negative rates), never a wrapped value.
std::optional<InclusiveSplit> split_inclusive(std::int64_t amount_minor, std::int64_t rate_basis_points);

// A document's tax shared over its lines in proportion to their GST-inclusive totals, by largest remainder:
// each line takes the whole paise of its share, and the paise left over go one each to the lines with the
// largest fractions, the later line first among equal ones. A line of a total of 0 or below takes nothing.
// Every share lies between 0 and its line's total, and the shares add up to the tax, or to the lines' totals
// where those are smaller than the tax. A tax of 0 or below shares nothing.
std::vector<std::int64_t> share_by_line_totals(std::int64_t tax_minor, const std::vector<std::int64_t>& totals);

struct TaxParts {
  std::int64_t cgst_minor = 0;
  std::int64_t sgst_minor = 0;
  std::int64_t igst_minor = 0;
};

// Within the state CGST takes the odd paisa (SGST = tax div 2); from another state all of it is IGST.
TaxParts apportion_tax(std::int64_t tax_minor, bool within_state);

}  // namespace orvo::gst
