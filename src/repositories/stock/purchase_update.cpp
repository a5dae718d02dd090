/*
 * Guards the rewriting of a purchase against what invoices already took from it. update_purchase
 * opens the transaction before reading the stored row and the sold units, so the comparison and
 * the write belong together. save_purchase then writes inside that transaction, and an early
 * return on any failure skips the commit.
 */
#include "repositories/stock/stock.hpp"

#include <unordered_set>

#include "core/serial_numbers.hpp"
#include "core/text.hpp"
#include "repositories/stock/sold_rows.hpp"

namespace orvo::repositories::purchases {
namespace {

// What every invoice sold of one purchase. Unlike the stock list, a row without a numeric quantity still
// protects the serial numbers it names.
struct SoldFromPurchase {
  double quantity = 0;
  std::unordered_set<std::string> serial_keys;
};

// Passes no invoice to ignore, so every sale of this purchase counts.
Result<SoldFromPurchase> sold_from(sqlite::Connection& connection, std::int64_t purchase_id) {
  SoldFromPurchase sold;
  ORVO_CHECK(for_each_sale_row_of(connection, std::nullopt, {&purchase_id, 1}, [&](const SaleRow& row) {
    sold.quantity += row.qty.value_or(0.0);
    for (const auto& serial : serial_numbers::parse(row.serial))
      sold.serial_keys.insert(serial_numbers::comparison_key(serial));
  }));
  return sold;
}

bool keeps_sold_stock(const Purchase& stored, const NewPurchase& request, const SoldFromPurchase& sold) {
  // The tolerance absorbs rounding in summed fractions: with 3 units sold, a quantity of 2.9999995
  // passes and 2.9 is refused.
  if (sold.quantity > request.quantity + kQuantityTolerance) return false;
  std::unordered_set<std::string> requested;
  for (const auto& serial : serial_numbers::parse(request.serial_number))
    requested.insert(serial_numbers::comparison_key(serial));
  // Only sold serial numbers must remain; unsold ones may be dropped or replaced.
  for (const auto& key : sold.serial_keys)
    if (!requested.contains(key)) return false;
  // A change of letter case or outer blanks is no new name, and any name is accepted while no
  // units are sold.
  return !(sold.quantity > 0 && !text::ascii_iequals(stored.item_description, text::trim(request.item_description)));
}

}  // namespace

Result<Purchase> update_purchase(sqlite::Connection& connection, std::int64_t purchase_id, const NewPurchase& request) {
  ORVO_TRY(transaction, sqlite::Transaction::begin(connection));
  ORVO_TRY(stored, get_purchase(connection, purchase_id));
  ORVO_TRY(sold, sold_from(connection, purchase_id));
  if (!keeps_sold_stock(stored, request, sold))
    return invalid("Keep the product name, sold serial numbers, and a quantity at least equal to units already sold");
  ORVO_TRY(saved, save_purchase(connection, request, purchase_id));
  ORVO_CHECK(transaction.commit());
  return saved;
}

}  // namespace orvo::repositories::purchases
