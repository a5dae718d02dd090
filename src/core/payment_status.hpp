#pragma once

#include <string_view>

namespace orvo {

// Whether an invoice, or a piece of outsourced work, is paid: "paid" or "unpaid", compared byte for byte.
inline bool is_payment_status(std::string_view status) { return status == "paid" || status == "unpaid"; }

}  // namespace orvo
