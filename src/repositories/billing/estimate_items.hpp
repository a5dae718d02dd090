#pragma once

// The item list a GST estimate's invoice carries: each line's total is taken as GST-inclusive, and the
// invoice's tax is shared over the lines in proportion to their totals, so that the line taxes add up to it
// and none lies below 0 or above its line's total.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/app_error.hpp"

namespace orvo::repositories::estimates {

// Rewrites every object of the item array with `rateMinor` (taxable value of one unit), `gstMinor`,
// `gstRateBasisPoints` (the rate the line is sold at, as the sale screen records its rows) and `totalMinor`,
// its keys written in byte order; other elements stay as they are. `rate_basis_points` is above 0. Refuses text that is
// not a JSON array ("Estimate items are not valid") and figures beyond the 64-bit range ("Estimate items could not be
// converted").
Result<std::string> items_with_gst(std::string_view items_json, std::int64_t tax_minor, std::int64_t rate_basis_points);

// True when an invoice description has been rewritten with the sale screen's rows: it is a JSON array but
// no longer the estimate's lines (compared apart from the figures a conversion writes, `rateMinor`,
// `gstMinor`, `gstRateBasisPoints` and `totalMinor`). The keys of its rows do not decide: an estimate's items may carry
// any.
bool replaced_by_sale_rows(std::string_view description, std::string_view items_json);

}  // namespace orvo::repositories::estimates
