#pragma once

// Stock: purchases with their GST split and serial numbers, the stock available for sale computed from them
// and the sale rows of invoices, the check an invoice passes before it takes stock, and the item master.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/fields.hpp"
#include "core/json.hpp"
#include "core/json_decode.hpp"
#include "core/sale_rows.hpp"
#include "database/sqlite.hpp"

namespace orvo::repositories::purchases {

using fields::field;

// The request of create_purchase and update_purchase.
struct NewPurchase {
  std::string vendor_name;
  std::string vendor_gstin;
  std::string purchase_invoice_number;
  std::string item_description;
  std::string hsn_code;
  std::string serial_number;
  std::string purchase_date;
  double quantity = 0;
  std::string gst_type;
  std::int64_t gst_rate_basis_points = 0;
  std::int64_t total_minor = 0;
  std::optional<std::int64_t> sale_rate_minor;
  std::optional<std::int64_t> mrp_minor;
  std::optional<std::int64_t> freight_minor;
  std::optional<std::int64_t> round_off_minor;
  std::optional<std::string> notes;

  static constexpr decode::RequestForm kRequest{"NewPurchase"};
  static constexpr auto fields() {
    using R = NewPurchase;
    return std::tuple{field("vendorName", &R::vendor_name),
                      field("vendorGstin", &R::vendor_gstin),
                      field("purchaseInvoiceNumber", &R::purchase_invoice_number),
                      field("itemDescription", &R::item_description),
                      field("hsnCode", &R::hsn_code),
                      field("serialNumber", &R::serial_number),
                      field("purchaseDate", &R::purchase_date),
                      field("quantity", &R::quantity),
                      field("gstType", &R::gst_type),
                      field("gstRateBasisPoints", &R::gst_rate_basis_points),
                      field("totalMinor", &R::total_minor),
                      field("saleRateMinor", &R::sale_rate_minor),
                      field("mrpMinor", &R::mrp_minor),
                      field("freightMinor", &R::freight_minor),
                      field("roundOffMinor", &R::round_off_minor),
                      field("notes", &R::notes)};
  }
};

// A stored purchase: one row of the purchases table, column for column.
struct Purchase {
  std::int64_t id = 0;
  std::string vendor_name;
  std::string vendor_gstin;
  std::string purchase_invoice_number;
  std::string item_description;
  std::string hsn_code;
  std::string serial_number;
  std::string purchase_date;
  double quantity = 0;
  std::string gst_type;
  std::int64_t gst_rate_basis_points = 0;
  std::int64_t taxable_minor = 0;
  std::int64_t cgst_minor = 0;
  std::int64_t sgst_minor = 0;
  std::int64_t igst_minor = 0;
  std::int64_t total_minor = 0;
  std::int64_t sale_rate_minor = 0;
  std::int64_t mrp_minor = 0;
  std::int64_t freight_minor = 0;
  std::int64_t round_off_minor = 0;
  std::optional<std::string> notes;

  static constexpr auto fields() {
    using R = Purchase;
    return std::tuple{field("id", &R::id, "id"),
                      field("vendorName", &R::vendor_name, "vendor_name"),
                      field("vendorGstin", &R::vendor_gstin, "vendor_gstin"),
                      field("purchaseInvoiceNumber", &R::purchase_invoice_number, "purchase_invoice_number"),
                      field("itemDescription", &R::item_description, "item_description"),
                      field("hsnCode", &R::hsn_code, "hsn_code"),
                      field("serialNumber", &R::serial_number, "serial_number"),
                      field("purchaseDate", &R::purchase_date, "purchase_date"),
                      field("quantity", &R::quantity, "quantity"),
                      field("gstType", &R::gst_type, "gst_type"),
                      field("gstRateBasisPoints", &R::gst_rate_basis_points, "gst_rate_basis_points"),
                      field("taxableMinor", &R::taxable_minor, "taxable_minor"),
                      field("cgstMinor", &R::cgst_minor, "cgst_minor"),
                      field("sgstMinor", &R::sgst_minor, "sgst_minor"),
                      field("igstMinor", &R::igst_minor, "igst_minor"),
                      field("totalMinor", &R::total_minor, "total_minor"),
                      field("saleRateMinor", &R::sale_rate_minor, "sale_rate_minor"),
                      field("mrpMinor", &R::mrp_minor, "mrp_minor"),
                      field("freightMinor", &R::freight_minor, "freight_minor"),
                      field("roundOffMinor", &R::round_off_minor, "round_off_minor"),
                      field("notes", &R::notes, "notes")};
  }
};

// Stored in gst_type: "intra" splits the tax into CGST and SGST, "inter" makes it all IGST.
inline constexpr std::string_view kGstIntra = "intra";
inline constexpr std::string_view kGstInter = "inter";

Result<Purchase> get_purchase(sqlite::Connection& connection, std::int64_t id);
// Every purchase, latest purchase date first (text order), then the higher id first.
Result<std::vector<Purchase>> list_purchases(sqlite::Connection& connection);

// Checks a purchase, splits its GST-inclusive total under the current GST mode and inserts it (no id) or
// rewrites the purchase `id`; answers the stored row. It opens no transaction: a caller that needs one
// around it (the update) holds it. Every check runs before the one write, so a refusal changes nothing.
Result<Purchase> save_purchase(sqlite::Connection& connection, const NewPurchase& request,
                               std::optional<std::int64_t> id);

// Rewrites a purchase in one transaction, refusing a change that contradicts invoices that already sold
// from it (another product name, a sold serial number dropped, fewer units than were sold); then saves it
// with every check of a new purchase. Any failure leaves the purchase as it was.
Result<Purchase> update_purchase(sqlite::Connection& connection, std::int64_t purchase_id, const NewPurchase& request);

// Available stock: each purchase less what the sale rows of invoices took from it. Nothing is stored;
// every call reads all purchases and all invoice item descriptions afresh.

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
// The same list cut to the batches of `purchase_ids`, each item as the whole list has it; read for a sale of a
// few batches at the cost of little more than reading the rows, where the whole list parses every sale.
Result<std::vector<StockItem>> stock_items_of(sqlite::Connection& connection,
                                              std::span<const std::int64_t> purchase_ids,
                                              std::optional<std::int64_t> ignored_invoice);

// What the stock computation reads: the purchases' columns it uses, then every invoice's description (?1
// being the invoice left out, or NULL). The benchmarks measure stock beside these statements.
std::vector<std::string_view> stock_sql();

// The check an invoice passes before its rows are stored: every row bound to a purchase takes no more than
// the batch has left, and on serialised batches names available serial numbers, each once. A description
// that is not a sale-row list takes no stock and passes at once, without reading any. `ignored_invoice` is
// the invoice being rewritten, whose earlier rows are given back first. Runs on the caller's connection,
// inside its transaction; reads only.
Result<void> check_stock_allocations(sqlite::Connection& connection, std::string_view description,
                                     std::optional<std::int64_t> ignored_invoice);
// The same for the description's list as parse_sale_rows read it, for a caller that has read it already.
Result<void> check_stock_allocations(sqlite::Connection& connection, const std::optional<SaleRowList>& list,
                                     std::optional<std::int64_t> ignored_invoice);

}  // namespace orvo::repositories::purchases

// The item master: item names, each once whatever its letter case, with a default HSN code, GST rate,
// sale rate and serial numbers. The schema's seed adds an entry for every purchased item description.
namespace orvo::repositories::items {

using fields::field;

struct ItemMaster {
  std::int64_t id = 0;
  std::string name;
  std::string hsn_code;
  std::int64_t gst_rate_basis_points = 0;
  std::int64_t sale_rate_minor = 0;
  // Stored as a JSON array of texts; a stored list of any other form fails the read of its row.
  std::vector<std::string> serial_numbers;

  static constexpr auto fields() {
    using R = ItemMaster;
    return std::tuple{field("id", &R::id, "id"),
                      field("name", &R::name, "name"),
                      field("hsnCode", &R::hsn_code, "hsn_code"),
                      field("gstRateBasisPoints", &R::gst_rate_basis_points, "gst_rate_basis_points"),
                      field("saleRateMinor", &R::sale_rate_minor, "sale_rate_minor"),
                      field("serialNumbers", &R::serial_numbers, "serial_numbers_json")};
  }
};

struct SaveItemMasterRequest {
  // None saves by name.
  std::optional<std::int64_t> id;
  std::string name;
  std::string hsn_code;
  std::int64_t gst_rate_basis_points = 0;
  std::int64_t sale_rate_minor = 0;
  std::vector<std::string> serial_numbers;

  static constexpr decode::RequestForm kRequest{"SaveItemMasterRequest"};
  static constexpr auto fields() {
    using R = SaveItemMasterRequest;
    return std::tuple{field("id", &R::id),
                      field("name", &R::name),
                      field("hsnCode", &R::hsn_code),
                      field("gstRateBasisPoints", &R::gst_rate_basis_points),
                      field("saleRateMinor", &R::sale_rate_minor),
                      fields::field_with_default("serialNumbers", &R::serial_numbers)};
  }
};

// The active entries ordered by name, ASCII letter case ignored.
Result<std::vector<ItemMaster>> list_item_master(sqlite::Connection& connection);

// Inserts an entry or updates the one of the same name (no id), or edits the entry `id` (its name
// included); answers the entry read back by name. Every check runs before the first write.
Result<ItemMaster> save_item_master(sqlite::Connection& connection, const SaveItemMasterRequest& request);

}  // namespace orvo::repositories::items
