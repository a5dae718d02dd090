#include "database/records.hpp"
#include "repositories/reports/reports.hpp"

namespace orvo::repositories::reports {
namespace {

// A job has at most one invoice, so the invoice join never counts a visit twice. Recycled jobs are not
// joined at all; placeholder jobs of direct sales are visits like any other.
constexpr std::string_view kCustomerReport =
    "FROM customers c LEFT JOIN jobs j ON j.customer_id = c.id AND j.deleted_at IS NULL "
    "LEFT JOIN invoices i ON i.job_id = j.id GROUP BY c.id ORDER BY c.name COLLATE NOCASE, c.id";

}  // namespace

std::string customer_report_sql() { return sqlite::select_sql<CustomerReportRow>(kCustomerReport); }

Result<std::vector<CustomerReportRow>> customer_report(sqlite::Connection& connection) {
  return sqlite::select_all<CustomerReportRow>(connection, kCustomerReport);
}

}  // namespace orvo::repositories::reports
