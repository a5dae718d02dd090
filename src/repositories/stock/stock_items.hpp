#pragma once

// Available stock: each purchase less what the sale rows of invoices took from it. Nothing is stored;
// every call reads all purchases and all invoice item descriptions afresh.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/fields.hpp"
#include "database/sqlite.hpp"

namespace orvo::repositories::purchases {

// Units sold closer than this to what was bought count as none left.
inline constexpr double kQuantityTolerance = 0.000001;

struct StockItem {
  std::int64_t purchase_id = 0;
  std::string item_description;
  std::string hsn_code;
  // The batch's whole serial list, sold serial numbers included.
  std::string serial_number;
  double purchased_quantity = 0;
  double sold_quantity = 0;
  double available_quantity = 0;
  std::int64_t gst_rate_basis_points = 0;
  std::int64_t unit_total_minor = 0;
  std::int64_t unit_sale_minor = 0;
  std::int64_t mrp_minor = 0;
  std::vector<std::string> available_serial_numbers;

  static constexpr auto fields() {
    using R = StockItem;
    return std::tuple{fields::field("purchaseId", &R::purchase_id),
                      fields::field("itemDescription", &R::item_description),
                      fields::field("hsnCode", &R::hsn_code),
                      fields::field("serialNumber", &R::serial_number),
                      fields::field("purchasedQuantity", &R::purchased_quantity),
                      fields::field("soldQuantity", &R::sold_quantity),
                      fields::field("availableQuantity", &R::available_quantity),
                      fields::field("gstRateBasisPoints", &R::gst_rate_basis_points),
                      fields::field("unitTotalMinor", &R::unit_total_minor),
                      fields::field("unitSaleMinor", &R::unit_sale_minor),
                      fields::field("mrpMinor", &R::mrp_minor),
                      fields::field("availableSerialNumbers", &R::available_serial_numbers)};
  }
};

// The batches with more than the tolerance left, in the purchase list's order. The sale rows of
// `ignored_invoice` are not counted, so an invoice being rewritten can take its own units again.
Result<std::vector<StockItem>> stock_items(sqlite::Connection& connection, std::optional<std::int64_t> ignored_invoice);

// What the stock computation reads: the purchases' columns it uses, then every invoice's description (?1
// being the invoice left out, or NULL). The benchmarks measure stock beside these statements.
std::vector<std::string_view> stock_sql();

}  // namespace orvo::repositories::purchases
