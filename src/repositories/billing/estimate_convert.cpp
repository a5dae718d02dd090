#include <algorithm>

#include "core/gst.hpp"
#include "core/text.hpp"
#include "repositories/billing/billing.hpp"
#include "repositories/billing/estimate_items.hpp"
#include "repositories/billing/invoice_rows.hpp"
#include "repositories/billing/invoice_rules.hpp"
#include "repositories/customers/customers.hpp"
#include "repositories/jobs/jobs.hpp"
#include "repositories/settings/settings.hpp"
#include "repositories/stock/stock.hpp"

namespace orvo::repositories::estimates {
namespace {

constexpr std::string_view kGstRefusal =
    "Enable GST and save the business GSTIN in Settings before converting this estimate to a GST Tax Invoice";

// Stricter than the GST mode of invoices: the flag must be set, and a GSTIN alone does not switch GST on.
Result<void> require_gst_settings(sqlite::Connection& connection) {
  ORVO_TRY(values,
           sqlite::query_one(connection,
                             "SELECT COALESCE((SELECT value FROM settings WHERE key = 'gst_enabled'), 'false'), "
                             "COALESCE((SELECT value FROM settings WHERE key = 'business_gstin'), '')",
                             [](sqlite::RowReader& row) {
                               return std::pair{row.text(0), row.text(1)};
                             }));
  const std::string flag = text::to_lower(values.first);
  const bool enabled = flag == "1" || flag == "yes" || flag == "true";
  if (!enabled || text::is_blank(values.second)) return invalid(std::string(kGstRefusal));
  return {};
}

// The default sales rate in basis points as the database reads a number from text, cut toward zero. A rate
// of 0 or below taxes nothing: a negative one would make the split meaningless, and -100 % divide by zero.
// Above 100 % it is refused as an invoice refuses it ("1e400" would read as the largest integer).
Result<std::int64_t> sales_rate(sqlite::Connection& connection) {
  ORVO_TRY(rate, sqlite::query_one(connection,
                                   "SELECT CAST(CAST(COALESCE((SELECT value FROM settings WHERE key = "
                                   "'default_sales_gst_rate'), '18') AS REAL) * 100 AS INTEGER)",
                                   sqlite::first_i64));
  if (rate > invoices::kLargestRateBasisPoints) return invalid(std::string(invoices::kAmountRefusal));
  return std::max<std::int64_t>(rate, 0);
}

struct Conversion {
  bool gst = false;
  std::int64_t rate_basis_points = 0;
  std::int64_t taxable_minor = 0;
  std::int64_t tax_minor = 0;
  std::int64_t total_minor = 0;
  std::string items;
};

// What the estimate's invoice holds; reads settings but writes nothing.
Result<Conversion> conversion_of(sqlite::Connection& connection, const Estimate& estimate) {
  Conversion conversion{.gst = estimate.gst_enabled,
                        .taxable_minor = estimate.total_minor,
                        .total_minor = estimate.total_minor,
                        .items = estimate.items_json};
  if (!estimate.gst_enabled) return conversion;
  ORVO_CHECK(require_gst_settings(connection));
  ORVO_TRY(rate, sales_rate(connection));
  conversion.rate_basis_points = rate;
  if (rate == 0) return conversion;
  const auto split = gst::split_inclusive(estimate.total_minor, rate);
  if (!split) return invalid("Estimate items could not be converted");
  conversion.taxable_minor = split->taxable_minor;
  conversion.tax_minor = split->tax_minor;
  ORVO_TRY(items, items_with_gst(estimate.items_json, split->tax_minor, rate));
  conversion.items = std::move(items);
  return conversion;
}

// Lines that name purchase batches sell from them as an invoice's do: refused when the page would read
// them otherwise, and checked against the stock, leaving out the lines of `own_invoice` when it is rewritten.
Result<void> check_lines(sqlite::Connection& connection, const std::string& items,
                         std::optional<std::int64_t> own_invoice) {
  const auto list = parse_sale_rows(items);
  if (!invoices::sale_rows_read_alike(list)) return invalid(std::string(invoices::kAmountRefusal));
  return purchases::check_stock_allocations(connection, list, own_invoice);
}

// A GST estimate converted again is brought up to the current rate, as a first conversion would make it,
// discount and round off included. Once the invoice has been rewritten with sale rows it stays as it is:
// putting the estimate's lines back would return its sold stock unnoticed.
Result<void> refresh_gst_invoice(sqlite::Connection& connection, const Estimate& estimate,
                                 const Conversion& conversion) {
  const std::int64_t invoice_id = *estimate.converted_invoice_id;
  ORVO_TRY(transaction, sqlite::Transaction::begin(connection));
  ORVO_TRY(description,
           sqlite::query_optional(connection,
                                  "SELECT description FROM invoice_items WHERE invoice_id = ?1 ORDER BY id LIMIT 1",
                                  sqlite::first_text, invoice_id));
  if (description && replaced_by_sale_rows(*description, estimate.items_json)) return transaction.commit();
  ORVO_CHECK(check_lines(connection, conversion.items, invoice_id));
  ORVO_CHECK(sqlite::execute(connection,
                             "UPDATE invoices SET subtotal_minor = ?1, discount_minor = 0, round_off_minor = 0, "
                             "tax_minor = ?2, total_minor = ?3, document_type = 'tax_invoice', tax_mode = 'gst' "
                             "WHERE id = ?4",
                             conversion.taxable_minor, conversion.tax_minor, conversion.total_minor, invoice_id));
  ORVO_CHECK(sqlite::execute(connection,
                             "UPDATE invoice_items SET description = ?1, unit_price_minor = ?2, "
                             "tax_rate_basis_points = ?3, line_total_minor = ?4 WHERE invoice_id = ?5",
                             conversion.items, conversion.taxable_minor, conversion.rate_basis_points,
                             conversion.total_minor, invoice_id));
  return transaction.commit();
}

// Customer, placeholder job, invoice, item row, both counters and the estimate's link: all or nothing.
Result<std::int64_t> first_conversion(sqlite::Connection& connection, const Estimate& estimate,
                                      const Conversion& conversion) {
  ORVO_TRY(transaction, sqlite::Transaction::begin(connection));
  ORVO_CHECK(check_lines(connection, conversion.items, std::nullopt));
  ORVO_TRY(customer_id, customers::upsert_customer_by_phone(connection, estimate.customer_name, estimate.phone,
                                                            std::nullopt, std::nullopt, true));
  ORVO_TRY(job_number, document_numbers::take_next_number(connection, document_numbers::kJobCounter,
                                                          document_numbers::LowerBound::kNone));
  ORVO_CHECK(sqlite::execute(connection,
                             "INSERT INTO jobs(job_number, customer_id, device_type, issue_description, status, "
                             "priority, estimated_cost_minor) "
                             "VALUES(?1, ?2, ?3, 'Converted from estimate', 'delivered', 'normal', ?4)",
                             job_number, customer_id, jobs::kPlaceholderDeviceType, conversion.total_minor));
  const std::int64_t job_id = connection.last_insert_rowid();

  ORVO_TRY(invoice_number, document_numbers::take_next_number(connection, document_numbers::kInvoiceCounter,
                                                              document_numbers::LowerBound::kNone));
  ORVO_TRY(customer, invoices::customer_by_id(connection, customer_id));
  ORVO_TRY(invoice_id,
           invoices::insert_invoice_row(connection, {.invoice_number = std::move(invoice_number),
                                                     .job_id = job_id,
                                                     .subtotal_minor = conversion.taxable_minor,
                                                     .tax_minor = conversion.tax_minor,
                                                     .total_minor = conversion.total_minor,
                                                     .payment_status = "unpaid",
                                                     .document_type = conversion.gst ? "tax_invoice" : "invoice",
                                                     .customer = std::move(customer),
                                                     .tax_mode = conversion.gst ? "gst" : "non_gst"}));
  ORVO_CHECK(invoices::insert_item_row(
      connection, invoice_id,
      {conversion.items, conversion.taxable_minor, conversion.rate_basis_points, conversion.total_minor}));
  ORVO_CHECK(sqlite::execute(
      connection, "UPDATE estimates SET converted_invoice_id = ?1, updated_at = CURRENT_TIMESTAMP WHERE id = ?2",
      invoice_id, estimate.id));
  ORVO_CHECK(transaction.commit());
  return invoice_id;
}

}  // namespace

Result<invoices::Invoice> convert_estimate(sqlite::Connection& connection, std::int64_t estimate_id) {
  ORVO_TRY(estimate, get_estimate(connection, estimate_id));
  ORVO_TRY(conversion, conversion_of(connection, estimate));
  if (estimate.converted_invoice_id) {
    if (conversion.gst) ORVO_CHECK(refresh_gst_invoice(connection, estimate, conversion));
    return invoices::get_invoice(connection, *estimate.converted_invoice_id);
  }
  ORVO_TRY(invoice_id, first_conversion(connection, estimate, conversion));
  return invoices::get_invoice(connection, invoice_id);
}

}  // namespace orvo::repositories::estimates
