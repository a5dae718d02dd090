/*
 * Lists the tax invoices issued in a period, newest first. The two bounds are reduced to calendar
 * days before the fixed statement runs, and one reader turns each result row into a report row.
 */
#include "repositories/reports.hpp"
#include "repositories/reports_period.hpp"

namespace orvo::repositories::reports {
namespace {

// Only GST tax invoices; an invoice without an issue time has no date and is never in a period.
constexpr std::string_view kGstReport =
    "SELECT i.invoice_number, i.issued_at, c.name, i.customer_gstin, i.subtotal_minor - i.discount_minor, "
    "i.tax_minor, i.total_minor, i.payment_status "
    "FROM invoices i JOIN jobs j ON j.id = i.job_id JOIN customers c ON c.id = j.customer_id "
    "WHERE i.document_type = 'tax_invoice' AND " ORVO_IN_REPORT_PERIOD_SQL(
        "i.issued_at") " ORDER BY i.issued_at DESC, i.id DESC";

// Read by position, so a change to the select list must be repeated here. Column 4 is worked out
// in SQL: a subtotal of 10000 with a discount of 500 reads as 9500.
GstReportRow gst_row(sqlite::RowReader& row) {
  return {.invoice_number = row.text(0),
          .issued_at = row.text(1),
          .customer_name = row.text(2),
          .customer_gstin = row.optional_text(3),
          .taxable_minor = row.i64(4),
          .tax_minor = row.i64(5),
          .total_minor = row.i64(6),
          .payment_status = row.text(7)};
}

}  // namespace

std::string_view gst_report_sql() { return kGstReport; }

Result<std::vector<GstReportRow>> gst_report(sqlite::Connection& connection, const std::string& from,
                                             const std::string& to) {
  const auto days = period_days(from, to);
  // An unreadable bound gives an empty report, not an error.
  if (!days) return std::vector<GstReportRow>{};
  return sqlite::query_all(connection, kGstReport, gst_row, days->first, days->second);
}

}  // namespace orvo::repositories::reports
