#pragma once

// The item list a GST estimate's invoice carries: each line's total is taken as GST-inclusive and split,
// and the last line takes whatever is left of the invoice's tax, so the line taxes add up to it.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/app_error.hpp"

namespace orvo::repositories::estimates {

// Rewrites every object of the item array with `rateMinor` (taxable value of one unit), `gstMinor` and
// `totalMinor`, its keys written in byte order; other elements stay as they are. `rate_basis_points` is
// above 0. Refuses text that is not a JSON array ("Estimate items are not valid") and figures beyond the
// 64-bit range ("Estimate items could not be converted").
Result<std::string> items_with_gst(std::string_view items_json, std::int64_t tax_minor, std::int64_t rate_basis_points);

// True when the invoice description is a sale-row list of the sale screen (it names serial numbers, prices,
// discounts or purchase batches), not an estimate's item list.
bool holds_sale_rows(std::string_view description);

}  // namespace orvo::repositories::estimates
