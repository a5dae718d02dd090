#pragma once

// Purchases: one purchased line of a vendor's invoice, with its GST split and the serial numbers of the
// units received. Stock is computed from these rows and the sale rows of invoices (purchases_stock.hpp).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json.hpp"
#include "core/json_decode.hpp"
#include "database/sqlite.hpp"

namespace orvo::repositories::purchases {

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
};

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
  std::int64_t freight_minor = 0;
  std::int64_t round_off_minor = 0;
  std::optional<std::string> notes;
  std::int64_t mrp_minor = 0;
};

void to_json(Json& json, const Purchase& purchase);

// Stored in gst_type: "intra" splits the tax into CGST and SGST, "inter" makes it all IGST.
inline constexpr std::string_view kGstIntra = "intra";
inline constexpr std::string_view kGstInter = "inter";

Result<Purchase> get_purchase(sqlite::Connection& connection, std::int64_t id);
// Every purchase, latest purchase date first (text order), then the higher id first.
Result<std::vector<Purchase>> list_purchases(sqlite::Connection& connection);

}  // namespace orvo::repositories::purchases

template <>
struct orvo::decode::RecordTraits<orvo::repositories::purchases::NewPurchase> {
  using P = orvo::repositories::purchases::NewPurchase;
  static constexpr std::string_view name = "NewPurchase";
  static constexpr bool accepts_array = true;
  static constexpr auto repeated = RepeatedField::kRefused;
  static constexpr auto fields() {
    return std::tuple{field("vendorName", &P::vendor_name),
                      field("vendorGstin", &P::vendor_gstin),
                      field("purchaseInvoiceNumber", &P::purchase_invoice_number),
                      field("itemDescription", &P::item_description),
                      field("hsnCode", &P::hsn_code),
                      field("serialNumber", &P::serial_number),
                      field("purchaseDate", &P::purchase_date),
                      field("quantity", &P::quantity),
                      field("gstType", &P::gst_type),
                      field("gstRateBasisPoints", &P::gst_rate_basis_points),
                      field("totalMinor", &P::total_minor),
                      field("saleRateMinor", &P::sale_rate_minor),
                      field("mrpMinor", &P::mrp_minor),
                      field("freightMinor", &P::freight_minor),
                      field("roundOffMinor", &P::round_off_minor),
                      field("notes", &P::notes)};
  }
};
