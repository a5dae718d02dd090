#pragma once

#include <cstdint>

#include "repositories/purchases.hpp"

namespace orvo::repositories::purchases {

// Rewrites a purchase in one transaction, refusing a change that contradicts invoices that already sold
// from it (another product name, a sold serial number dropped, fewer units than were sold); then saves it
// with every check of a new purchase. Any failure leaves the purchase as it was.
Result<Purchase> update_purchase(sqlite::Connection& connection, std::int64_t purchase_id, const NewPurchase& request);

}  // namespace orvo::repositories::purchases
