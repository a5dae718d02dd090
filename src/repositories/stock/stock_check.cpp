/*
 * Decides whether an invoice's sale rows fit the stock that is left. The text overload parses and
 * forwards to the list overload, which collects the purchase ids named, loads those batches once,
 * and then walks the rows in order. The batches are not reduced during the walk; two local
 * collections remember the units and serial numbers taken by earlier rows, and the first row that
 * does not fit ends the check.
 */
#include "repositories/stock/stock.hpp"

#include "core/sale_rows.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>
#include <vector>

#include "core/serial_numbers.hpp"
#include "core/text.hpp"

namespace orvo::repositories::purchases {
namespace {

// Five serial numbers for five units make a batch fully serialised; four for five do not, and its
// sales may then leave serial numbers out.
bool fully_serialised(const StockItem& item) {
  return static_cast<double>(serial_numbers::parse(item.serial_number).size()) == item.purchased_quantity;
}

bool is_available(const StockItem& item, std::string_view serial) {
  for (const auto& available : item.available_serial_numbers)
    if (text::ascii_iequals(available, serial)) return true;
  return false;
}

}  // namespace

Result<void> check_stock_allocations(sqlite::Connection& connection, std::string_view description,
                                     std::optional<std::int64_t> ignored_invoice) {
  return check_stock_allocations(connection, parse_sale_rows(description), ignored_invoice);
}

Result<void> check_stock_allocations(sqlite::Connection& connection, const std::optional<SaleRowList>& list,
                                     std::optional<std::int64_t> ignored_invoice) {
  if (!list) return {};
  std::vector<std::int64_t> named;
  for (const SaleRow& row : list->rows)
    if (row.purchase_id) named.push_back(*row.purchase_id);
  ORVO_TRY(stock, stock_items_of(connection, named, ignored_invoice));

  std::unordered_map<std::int64_t, double> requested;
  std::set<std::pair<std::int64_t, std::string>> chosen_serials;
  for (const SaleRow& row : list->rows) {
    if (!row.purchase_id) continue;
    const std::int64_t id = *row.purchase_id;
    const double qty = row.qty.value_or(0.0);
    // An invoice names a handful of batches: a search of the list costs less than indexing it.
    const auto found =
        std::find_if(stock.begin(), stock.end(), [&](const StockItem& item) { return item.purchase_id == id; });
    // The stock list holds only batches with units left, so a sold-out batch and an unknown id
    // both end here.
    if (found == stock.end()) return invalid("Selected stock is no longer available");
    const StockItem& item = *found;

    // Adds up per batch across rows: with 5 units left, two rows of 3 reach 3 and then 6, and the
    // second is refused.
    const double total_requested = requested[id] += qty;
    // A missing quantity was read as 0 and is refused here, as is NaN, which the negated test
    // catches.
    if (!(qty > 0) || !std::isfinite(qty) || total_requested > item.available_quantity + kQuantityTolerance)
      return invalid("Sale quantity exceeds available stock");

    const auto serials = serial_numbers::parse(row.serial);
    const double serial_count = static_cast<double>(serials.size());
    if (serial_count > qty) return invalid("Selected serial numbers exceed sale quantity");
    if (fully_serialised(item) && serial_count != qty)
      return invalid("Select one available serial number for each unit sold");
    for (const auto& serial : serials) {
      // The key is paired with the purchase id, so the same serial text may be sold from two
      // different batches in one invoice.
      if (!is_available(item, serial) || !chosen_serials.emplace(id, serial_numbers::comparison_key(serial)).second)
        return invalid("Serial number is unavailable or selected more than once");
    }
  }
  return {};
}

}  // namespace orvo::repositories::purchases
