#pragma once

// Estimates: priced item lists for a named customer, numbered on their own counter, editable until they are
// converted into an invoice on a placeholder "Direct Sale" job.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/fields.hpp"
#include "core/json_decode.hpp"
#include "database/sqlite.hpp"
#include "repositories/invoices.hpp"

namespace orvo::repositories::estimates {

using fields::field;

struct SaveEstimateRequest {
  std::string customer_name;
  std::string phone;
  // The JSON text of the item array, stored as sent.
  std::string items_json;
  std::int64_t total_minor = 0;
  // The estimate becomes a GST tax invoice whose total includes the tax.
  bool gst_enabled = false;

  static constexpr decode::RequestForm kRequest{"SaveEstimateRequest"};
  static constexpr auto fields() {
    using R = SaveEstimateRequest;
    return std::tuple{field("customerName", &R::customer_name), field("phone", &R::phone),
                      field("itemsJson", &R::items_json), field("totalMinor", &R::total_minor),
                      field("gstEnabled", &R::gst_enabled)};
  }
};

struct Estimate {
  std::int64_t id = 0;
  std::string estimate_number;
  std::string customer_name;
  std::string phone;
  std::string items_json;
  std::int64_t total_minor = 0;
  bool gst_enabled = false;
  std::optional<std::int64_t> converted_invoice_id;
  std::string created_at;

  static constexpr auto fields() {
    using R = Estimate;
    return std::tuple{field("id", &R::id, "id"),
                      field("estimateNumber", &R::estimate_number, "estimate_number"),
                      field("customerName", &R::customer_name, "customer_name"),
                      field("phone", &R::phone, "phone"),
                      field("itemsJson", &R::items_json, "items_json"),
                      field("totalMinor", &R::total_minor, "total_minor"),
                      field("gstEnabled", &R::gst_enabled, "gst_enabled"),
                      field("convertedInvoiceId", &R::converted_invoice_id, "converted_invoice_id"),
                      field("createdAt", &R::created_at, "created_at")};
  }
};

// A missing id is the "no rows" error.
Result<Estimate> get_estimate(sqlite::Connection& connection, std::int64_t estimate_id);

Result<Estimate> create_estimate(sqlite::Connection& connection, const SaveEstimateRequest& request);
// Rewrites an open estimate; a converted one is refused.
Result<Estimate> update_estimate(sqlite::Connection& connection, std::int64_t estimate_id,
                                 const SaveEstimateRequest& request);
// The 200 newest, highest id first.
Result<std::vector<Estimate>> list_estimates(sqlite::Connection& connection);

// Makes the estimate's invoice on a placeholder job of its own, or answers the invoice it already has (a GST
// estimate's invoice is first brought up to the current sales rate).
Result<invoices::Invoice> convert_estimate(sqlite::Connection& connection, std::int64_t estimate_id);

}  // namespace orvo::repositories::estimates
