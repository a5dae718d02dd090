#pragma once

// Billing: invoices, each billing one job, and estimates, numbered on their own counter and converted into
// invoices on a placeholder job.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/fields.hpp"
#include "core/json_decode.hpp"
#include "database/sqlite.hpp"

// Invoices: every invoice bills one job (a repair job, or the placeholder job of a direct sale or a
// converted estimate) and keeps its lines in the description of one item row, as a sale-row list or as
// plain text. The tax is computed forwards from the taxable amount at the invoice's one rate.
namespace orvo::repositories::invoices {

using fields::field;

// The types an invoice may be stored as, compared byte for byte. The page offers the same
// (frontend/domain/document-types.js; tests/value_sets.json holds both to one list).
inline constexpr std::array<std::string_view, 4> kDocumentTypes = {"tax_invoice", "invoice", "proforma", "estimate"};

struct CreateInvoiceRequest {
  std::int64_t job_id = 0;
  std::string document_type;
  std::string description;
  std::int64_t subtotal_minor = 0;
  std::int64_t discount_minor = 0;
  std::int64_t round_off_minor = 0;
  std::int64_t tax_rate_basis_points = 0;
  std::string payment_status;

  static constexpr decode::RequestForm kRequest{"CreateInvoiceRequest"};
  static constexpr auto fields() {
    using R = CreateInvoiceRequest;
    return std::tuple{field("jobId", &R::job_id),
                      field("documentType", &R::document_type),
                      field("description", &R::description),
                      field("subtotalMinor", &R::subtotal_minor),
                      field("discountMinor", &R::discount_minor),
                      fields::field_with_default("roundOffMinor", &R::round_off_minor),
                      field("taxRateBasisPoints", &R::tax_rate_basis_points),
                      field("paymentStatus", &R::payment_status)};
  }
};

// What an invoice `i` says of the customer it was issued to: the customer's `column` (name, address,
// place_of_supply) as copied onto it when it was made, or, for an invoice made before these were copied, as
// the upgrade that added them copied the record then. A macro so that it joins the literal text of a fixed
// statement.
#define ORVO_ISSUED_TO_SQL(column) "i.customer_" column

// Read from the invoice joined with its job, the job's customer and its first item row (`i`, `j`, `c`, `ii`).
struct Invoice {
  std::int64_t id = 0;
  std::string invoice_number;
  std::int64_t job_id = 0;
  std::string job_number;
  std::string document_type;
  // The customer as the invoice was issued to (ORVO_ISSUED_TO_SQL); the phone is the customer's as it is now,
  // the number a share goes to.
  std::string customer_name;
  std::string phone;
  std::optional<std::string> address;
  std::optional<std::string> customer_gstin;
  std::optional<std::string> place_of_supply;
  std::string description;
  std::int64_t subtotal_minor = 0;
  std::int64_t discount_minor = 0;
  std::int64_t round_off_minor = 0;
  std::int64_t tax_minor = 0;
  std::int64_t total_minor = 0;
  std::int64_t tax_rate_basis_points = 0;
  std::string payment_status;
  std::string issued_at;

  static constexpr auto fields() {
    using R = Invoice;
    return std::tuple{field("id", &R::id, "i.id"),
                      field("invoiceNumber", &R::invoice_number, "i.invoice_number"),
                      field("jobId", &R::job_id, "i.job_id"),
                      field("jobNumber", &R::job_number, "j.job_number"),
                      field("documentType", &R::document_type, "i.document_type"),
                      field("customerName", &R::customer_name, ORVO_ISSUED_TO_SQL("name")),
                      field("phone", &R::phone, "c.phone"),
                      field("address", &R::address, ORVO_ISSUED_TO_SQL("address")),
                      field("customerGstin", &R::customer_gstin, "i.customer_gstin"),
                      field("placeOfSupply", &R::place_of_supply, ORVO_ISSUED_TO_SQL("place_of_supply")),
                      field("description", &R::description, "coalesce(ii.description, 'Service / repair charge')"),
                      field("subtotalMinor", &R::subtotal_minor, "i.subtotal_minor"),
                      field("discountMinor", &R::discount_minor, "i.discount_minor"),
                      field("roundOffMinor", &R::round_off_minor, "i.round_off_minor"),
                      field("taxMinor", &R::tax_minor, "i.tax_minor"),
                      field("totalMinor", &R::total_minor, "i.total_minor"),
                      field("taxRateBasisPoints", &R::tax_rate_basis_points, "coalesce(ii.tax_rate_basis_points, 0)"),
                      field("paymentStatus", &R::payment_status, "i.payment_status"),
                      field("issuedAt", &R::issued_at, "i.issued_at")};
  }
};

// One invoice with its job, its customer and its first item row; a missing id is the "no rows" error.
Result<Invoice> get_invoice(sqlite::Connection& connection, std::int64_t invoice_id);

// Numbers and stores a new invoice for the request's job, after checking its sale rows against the stock,
// all in one transaction; a job that already has an invoice gets that invoice back unchanged.
Result<Invoice> create_invoice(sqlite::Connection& connection, const CreateInvoiceRequest& request);
// Rewrites the amounts, type, payment status and lines of an invoice; its number, job, issue time and the
// customer it was issued to stay. Its own earlier sale rows do not count as sold in the stock check.
Result<Invoice> update_invoice(sqlite::Connection& connection, std::int64_t invoice_id,
                               const CreateInvoiceRequest& request);
Result<void> set_invoice_payment_status(sqlite::Connection& connection, std::int64_t invoice_id,
                                        const std::string& status);
// The 100 latest by issue time, ties broken by the higher id first.
Result<std::vector<Invoice>> list_invoices(sqlite::Connection& connection);
Result<Invoice> get_job_invoice(sqlite::Connection& connection, std::int64_t job_id);

}  // namespace orvo::repositories::invoices

// Estimates: priced item lists for a named customer, numbered on their own counter, editable until they are
// converted into an invoice on a placeholder "Direct Sale" job.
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
