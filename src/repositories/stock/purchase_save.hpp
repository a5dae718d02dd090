#pragma once

#include <cstdint>
#include <optional>

#include "repositories/purchases.hpp"

namespace orvo::repositories::purchases {

// Checks a purchase, splits its GST-inclusive total under the current GST mode and inserts it (no id) or
// rewrites the purchase `id`; answers the stored row. It opens no transaction: a caller that needs one
// around it (the update) holds it. Every check runs before the one write, so a refusal changes nothing.
Result<Purchase> save_purchase(sqlite::Connection& connection, const NewPurchase& request,
                               std::optional<std::int64_t> id);

}  // namespace orvo::repositories::purchases
