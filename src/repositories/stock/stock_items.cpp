#include "repositories/stock/stock.hpp"

#include <algorithm>
#include <span>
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

// The batches the stock computation keeps: every one, or only those named.
using Kept = std::optional<std::span<const std::int64_t>>;

bool is_kept(const Kept& kept, std::int64_t id) { return !kept || std::ranges::find(*kept, id) != kept->end(); }

// Every purchase row is read, kept or not, so a damaged one fails the read whichever batches are asked for;
// the texts of a batch that is not kept have their type checked, their bytes left unread.
Result<std::vector<Batch>> list_batches(sqlite::Connection& connection, const Kept& kept) {
  ORVO_TRY(statement, connection.prepare(kBatches));
  std::vector<Batch> batches;
  while (true) {
    ORVO_TRY(has_row, statement.step());
    if (!has_row) return batches;
    sqlite::RowReader row = statement.row();
    const std::int64_t id = row.i64(0);
    const bool keep = is_kept(kept, id);
    const auto text = [&](int column) {
      if (keep) return row.text(column);
      row.require_text(column);
      return std::string();
    };
    // A braced list is read left to right, so the columns are read in their order.
    Batch batch{id, text(1), text(2), text(3), row.f64(4), row.i64(5), row.i64(6), row.i64(7), row.i64(8)};
    if (row.error()) return fail(*row.error());
    if (keep) batches.push_back(std::move(batch));
  }
}

// What the sale rows took, by purchase id.
struct SoldStock {
  std::unordered_map<std::int64_t, double> quantities;
  std::unordered_map<std::int64_t, std::unordered_set<std::string>> serial_keys;
  // Batches with a sale row that named no serial number: which units went is unknown, so none is offered.
  std::unordered_set<std::int64_t> sold_without_serials;
};

Result<SoldStock> sold_stock(sqlite::Connection& connection, std::optional<std::int64_t> ignored_invoice,
                             const Kept& kept, std::size_t batches) {
  SoldStock sold;
  sold.quantities.reserve(batches);
  const auto count = [&](const SaleRow& row) {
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
  };
  ORVO_CHECK(kept ? for_each_sale_row_of(connection, ignored_invoice, *kept, count)
                  : for_each_sale_row(connection, ignored_invoice, count));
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

// The stock of the kept batches, in the purchase list's order.
Result<std::vector<StockItem>> stock_of(sqlite::Connection& connection, std::optional<std::int64_t> ignored_invoice,
                                        const Kept& kept) {
  ORVO_TRY(batches, list_batches(connection, kept));
  ORVO_TRY(sold, sold_stock(connection, ignored_invoice, kept, batches.size()));
  std::vector<StockItem> items;
  items.reserve(batches.size());
  for (Batch& batch : batches)
    if (auto item = stock_item_from_purchase(std::move(batch), sold)) items.push_back(std::move(*item));
  return items;
}

}  // namespace

std::vector<std::string_view> stock_sql() { return {kBatches, kSaleRowDescriptions}; }

Result<std::vector<StockItem>> stock_items(sqlite::Connection& connection,
                                           std::optional<std::int64_t> ignored_invoice) {
  return stock_of(connection, ignored_invoice, std::nullopt);
}

Result<std::vector<StockItem>> stock_items_of(sqlite::Connection& connection,
                                              std::span<const std::int64_t> purchase_ids,
                                              std::optional<std::int64_t> ignored_invoice) {
  return stock_of(connection, ignored_invoice, purchase_ids);
}

}  // namespace orvo::repositories::purchases
