#pragma once

// Purchases: one purchased line of a vendor's invoice, with its GST split and the serial numbers of the
// units received. Stock is computed from these rows and the sale rows of invoices (purchases_stock.hpp).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/fields.hpp"
#include "core/json.hpp"
#include "core/json_decode.hpp"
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

}  // namespace orvo::repositories::purchases
