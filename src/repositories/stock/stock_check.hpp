#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "database/sqlite.hpp"

namespace orvo::repositories::purchases {

// The check an invoice passes before its rows are stored: every row bound to a purchase takes no more than
// the batch has left, and on serialised batches names available serial numbers, each once. A description
// that is not a sale-row list takes no stock and passes at once, without reading any. `ignored_invoice` is
// the invoice being rewritten, whose earlier rows are given back first. Runs on the caller's connection,
// inside its transaction; reads only.
Result<void> check_stock_allocations(sqlite::Connection& connection, std::string_view description,
                                     std::optional<std::int64_t> ignored_invoice);

}  // namespace orvo::repositories::purchases
