#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "core/sale_rows.hpp"
#include "database/sqlite.hpp"

namespace orvo::repositories::purchases {

// The check an invoice passes before its rows are stored: every row bound to a purchase takes no more than
// the batch has left, and on serialised batches names available serial numbers, each once. `rows` is the
// sale-row list of the invoice's description (parse_sale_rows); a description that is no list takes no
// stock and needs no check. `ignored_invoice` is the invoice being rewritten, whose earlier rows are given
// back first. Runs on the caller's connection, inside its transaction; reads only.
Result<void> check_stock_allocations(sqlite::Connection& connection, std::span<const SaleRow> rows,
                                     std::optional<std::int64_t> ignored_invoice);

}  // namespace orvo::repositories::purchases
