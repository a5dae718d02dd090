#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "core/sale_rows.hpp"
#include "database/sqlite.hpp"

namespace orvo::repositories::purchases {

// The description of every invoice item row but those of invoice ?1 (all of them when it is NULL).
inline constexpr std::string_view kSaleRowDescriptions =
    "SELECT description FROM invoice_items WHERE (?1 IS NULL OR invoice_id<>?1)";

// Visits every sale row stored in the item descriptions of every invoice but `ignored_invoice`, whatever
// the invoice's type or payment status. A description that is not a sale-row list contributes nothing.
Result<void> for_each_sale_row(sqlite::Connection& connection, std::optional<std::int64_t> ignored_invoice,
                               const std::function<void(const SaleRow&)>& visit);

// The same, visiting only the rows bound to one of `purchase_ids`. Every description is still read (one that
// cannot be read fails as it does above), but only one whose text holds such an id is parsed.
Result<void> for_each_sale_row_of(sqlite::Connection& connection, std::optional<std::int64_t> ignored_invoice,
                                  std::span<const std::int64_t> purchase_ids,
                                  const std::function<void(const SaleRow&)>& visit);

}  // namespace orvo::repositories::purchases
