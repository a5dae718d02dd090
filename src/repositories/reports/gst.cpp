#include "database/records.hpp"
#include "repositories/reports/period.hpp"
#include "repositories/reports/reports.hpp"

namespace orvo::repositories::reports {
namespace {

// Only GST tax invoices; an invoice without an issue time has no date and is never in a period.
constexpr std::string_view kGstReport =
    "FROM invoices i JOIN jobs j ON j.id = i.job_id JOIN customers c ON c.id = j.customer_id "
    "WHERE i.document_type = 'tax_invoice' AND " ORVO_STORED_TIME_IN_REPORT_PERIOD_SQL("i.issued_at") " ORDER BY i.issued_at DESC, "
    "i.id DESC";

}  // namespace

std::string gst_report_sql() { return sqlite::select_sql<GstReportRow>(kGstReport); }

Result<std::vector<GstReportRow>> gst_report(sqlite::Connection& connection, const std::string& from,
                                             const std::string& to) {
  return select_in_period<GstReportRow>(connection, PeriodOf::StoredTimes, kGstReport, from, to);
}

}  // namespace orvo::repositories::reports
