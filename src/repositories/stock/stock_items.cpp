#include "repositories/stock/stock.hpp"

#include <unordered_map>
#include <unordered_set>

#include "core/money.hpp"
#include "core/serial_numbers.hpp"
#include "repositories/stock/sold_rows.hpp"

namespace orvo::repositories::purchases {
namespace {

// The columns of a purchase that stock is computed from, in the order of the purchase list.
struct Batch {
  std::int64_t id = 0;
  std::string item_description;
  std::string hsn_code;
  std::string serial_number;
  double quantity = 0;
  std::int64_t gst_rate_basis_points = 0;
  std::int64_t total_minor = 0;
  std::int64_t sale_rate_minor = 0;
  std::int64_t mrp_minor = 0;
};

// Every purchase as the purchase list orders it. Only these columns are read, so a damaged column that
// stock does not use (a vendor name, say) cannot take the stock list down with it.
constexpr std::string_view kBatches =
    "SELECT id,item_description,hsn_code,serial_number,quantity,gst_rate_basis_points,total_minor,sale_rate_minor,"
    "mrp_minor FROM purchases ORDER BY purchase_date DESC,id DESC";

Result<std::vector<Batch>> list_batches(sqlite::Connection& connection) {
  return sqlite::query_all(connection, kBatches, [](sqlite::RowReader& row) {
    return Batch{row.i64(0), row.text(1), row.text(2), row.text(3), row.f64(4),
                 row.i64(5), row.i64(6),  row.i64(7),  row.i64(8)};
  });
}

// What the sale rows took, by purchase id.
struct SoldStock {
  std::unordered_map<std::int64_t, double> quantities;
  std::unordered_map<std::int64_t, std::unordered_set<std::string>> serial_keys;
  // Batches with a sale row that named no serial number: which units went is unknown, so none is offered.
  std::unordered_set<std::int64_t> sold_without_serials;
};

Result<SoldStock> sold_stock(sqlite::Connection& connection, std::optional<std::int64_t> ignored_invoice,
                             std::size_t batches) {
  SoldStock sold;
  sold.quantities.reserve(batches);
  ORVO_CHECK(for_each_sale_row(connection, ignored_invoice, [&](const SaleRow& row) {
    if (!row.purchase_id || !row.qty) return;
    const std::int64_t id = *row.purchase_id;
    sold.quantities[id] += *row.qty;
    const auto serials = serial_numbers::parse(row.serial);
    if (serials.empty()) {
      sold.sold_without_serials.insert(id);
      return;
    }
    auto& keys = sold.serial_keys[id];
    for (const auto& serial : serials) keys.insert(serial_numbers::comparison_key(serial));
  }));
  return sold;
}

// A batch without a sale rate is offered at its cost per unit, GST included.
std::int64_t unit_value(const Batch& batch) {
  if (batch.sale_rate_minor > 0) return batch.sale_rate_minor;
  return money::round_saturating(static_cast<double>(batch.total_minor) / batch.quantity);
}

std::vector<std::string> available_serials(const Batch& batch, const SoldStock& sold) {
  if (sold.sold_without_serials.contains(batch.id)) return {};
  auto serials = serial_numbers::parse(batch.serial_number);
  const auto taken = sold.serial_keys.find(batch.id);
  if (taken == sold.serial_keys.end()) return serials;
  std::erase_if(serials, [&](const std::string& serial) {
    return taken->second.contains(serial_numbers::comparison_key(serial));
  });
  return serials;
}

std::optional<StockItem> stock_item_from_purchase(Batch&& batch, const SoldStock& sold) {
  const auto sold_entry = sold.quantities.find(batch.id);
  const double sold_quantity = sold_entry == sold.quantities.end() ? 0.0 : sold_entry->second;
  const double left = batch.quantity - sold_quantity;
  const double available = left > 0 ? left : 0.0;  // also 0 when the difference is not a number
  if (!(available > kQuantityTolerance)) return std::nullopt;
  const std::int64_t unit = unit_value(batch);
  auto serials = available_serials(batch, sold);
  return StockItem{batch.id,
                   std::move(batch.item_description),
                   std::move(batch.hsn_code),
                   std::move(batch.serial_number),
                   batch.quantity,
                   sold_quantity,
                   available,
                   batch.gst_rate_basis_points,
                   unit,
                   unit,
                   batch.mrp_minor > 0 ? batch.mrp_minor : unit,
                   std::move(serials)};
}

}  // namespace

std::vector<std::string_view> stock_sql() { return {kBatches, kSaleRowDescriptions}; }

Result<std::vector<StockItem>> stock_items(sqlite::Connection& connection,
                                           std::optional<std::int64_t> ignored_invoice) {
  ORVO_TRY(batches, list_batches(connection));
  ORVO_TRY(sold, sold_stock(connection, ignored_invoice, batches.size()));
  std::vector<StockItem> items;
  items.reserve(batches.size());
  for (Batch& batch : batches)
    if (auto item = stock_item_from_purchase(std::move(batch), sold)) items.push_back(std::move(*item));
  return items;
}

}  // namespace orvo::repositories::purchases
