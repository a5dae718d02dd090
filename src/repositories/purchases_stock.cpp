/*
 * Works out what is left of each purchased batch by setting the purchase list against the sale
 * rows. One pass over the sale rows gathers quantities and serial numbers by purchase id, then
 * each purchase is looked up in those totals and becomes a stock item, or is dropped when nothing
 * is left. The totals are complete before the first purchase is looked at, and nothing is written.
 */
#include "repositories/purchases_stock.hpp"

#include <unordered_map>
#include <unordered_set>

#include "core/money.hpp"
#include "core/serial_numbers.hpp"
#include "repositories/purchases.hpp"
#include "repositories/purchases_sales.hpp"

namespace orvo::repositories::purchases {
namespace {

// What the sale rows took, by purchase id.
struct SoldStock {
  std::unordered_map<std::int64_t, double> quantities;
  // Holds comparison keys, not serials as written, so a lookup must go through
  // serial_numbers::comparison_key too.
  std::unordered_map<std::int64_t, std::unordered_set<std::string>> serial_keys;
  // Batches with a sale row that named no serial number: which units went is unknown, so none is offered.
  std::unordered_set<std::int64_t> sold_without_serials;
};

Result<SoldStock> sold_stock(sqlite::Connection& connection, std::optional<std::int64_t> ignored_invoice) {
  SoldStock sold;
  ORVO_CHECK(for_each_sale_row(connection, ignored_invoice, [&](const SaleRow& row) {
    // A row without a purchase or a quantity takes no stock, and its serial numbers stay on offer.
    if (!row.purchase_id || !row.qty) return;
    const std::int64_t id = *row.purchase_id;
    sold.quantities[id] += *row.qty;
    const auto serials = serial_numbers::parse(row.serial);
    if (serials.empty()) sold.sold_without_serials.insert(id);
    auto& keys = sold.serial_keys[id];
    for (const auto& serial : serials) keys.insert(serial_numbers::comparison_key(serial));
  }));
  return sold;
}

// A batch without a sale rate is offered at its cost per unit, GST included.
std::int64_t unit_value(const Purchase& purchase) {
  // Otherwise a total of 10000 over a quantity of 3 gives 3333.
  if (purchase.sale_rate_minor > 0) return purchase.sale_rate_minor;
  return money::round_saturating(static_cast<double>(purchase.total_minor) / purchase.quantity);
}

std::vector<std::string> available_serials(const Purchase& purchase, const SoldStock& sold) {
  if (sold.sold_without_serials.contains(purchase.id)) return {};
  auto serials = serial_numbers::parse(purchase.serial_number);
  const auto taken = sold.serial_keys.find(purchase.id);
  if (taken == sold.serial_keys.end()) return serials;
  // Both sides are compared by key, while the serials kept stay as the purchase has them.
  std::erase_if(serials, [&](const std::string& serial) {
    return taken->second.contains(serial_numbers::comparison_key(serial));
  });
  return serials;
}

std::optional<StockItem> stock_item_from_purchase(const Purchase& purchase, const SoldStock& sold) {
  const auto sold_entry = sold.quantities.find(purchase.id);
  const double sold_quantity = sold_entry == sold.quantities.end() ? 0.0 : sold_entry->second;
  const double left = purchase.quantity - sold_quantity;
  const double available = left > 0 ? left : 0.0;  // also 0 when the difference is not a number
  // A remainder within the tolerance counts as sold out: ten sales of 0.1 add up to
  // 0.9999999999999999 in a double, which leaves about 1e-16 of a batch of 1. Leaving here also
  // keeps an unsold batch of quantity 0 away from the division in unit_value.
  if (!(available > kQuantityTolerance)) return std::nullopt;
  const std::int64_t unit = unit_value(purchase);
  // The values go in by position, so their order must follow the members of StockItem. One unit
  // value fills both the total and the sale price, and stands in for a missing MRP.
  return StockItem{purchase.id,
                   purchase.item_description,
                   purchase.hsn_code,
                   purchase.serial_number,
                   purchase.quantity,
                   sold_quantity,
                   available,
                   purchase.gst_rate_basis_points,
                   unit,
                   unit,
                   purchase.mrp_minor > 0 ? purchase.mrp_minor : unit,
                   available_serials(purchase, sold)};
}

}  // namespace

// The list of available serial numbers can be empty while the available quantity is above zero, as
// after a sale that named no serial.
void to_json(Json& json, const StockItem& item) {
  json = Json{{"purchaseId", item.purchase_id},
              {"itemDescription", item.item_description},
              {"hsnCode", item.hsn_code},
              {"serialNumber", item.serial_number},
              {"purchasedQuantity", item.purchased_quantity},
              {"soldQuantity", item.sold_quantity},
              {"availableQuantity", item.available_quantity},
              {"gstRateBasisPoints", item.gst_rate_basis_points},
              {"unitTotalMinor", item.unit_total_minor},
              {"unitSaleMinor", item.unit_sale_minor},
              {"mrpMinor", item.mrp_minor},
              {"availableSerialNumbers", item.available_serial_numbers}};
}

Result<std::vector<StockItem>> stock_items(sqlite::Connection& connection,
                                           std::optional<std::int64_t> ignored_invoice) {
  ORVO_TRY(purchases, list_purchases(connection));
  ORVO_TRY(sold, sold_stock(connection, ignored_invoice));
  std::vector<StockItem> items;
  items.reserve(purchases.size());
  // Items keep the order in which list_purchases returned the batches.
  for (const Purchase& purchase : purchases)
    if (auto item = stock_item_from_purchase(purchase, sold)) items.push_back(std::move(*item));
  return items;
}

}  // namespace orvo::repositories::purchases
