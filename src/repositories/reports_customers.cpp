#include "repositories/reports.hpp"

namespace orvo::repositories::reports {
namespace {

// A job has at most one invoice, so the invoice join never counts a visit twice. Recycled jobs are not
// joined at all; placeholder jobs of direct sales are visits like any other.
constexpr std::string_view kCustomerReport =
    "SELECT c.id, c.name, c.phone, c.email, count(j.id), max(j.received_at), "
    "coalesce(sum(CASE WHEN i.payment_status = 'paid' THEN i.total_minor ELSE 0 END), 0) "
    "FROM customers c LEFT JOIN jobs j ON j.customer_id = c.id AND j.deleted_at IS NULL "
    "LEFT JOIN invoices i ON i.job_id = j.id "
    "GROUP BY c.id ORDER BY c.name COLLATE NOCASE, c.id";

CustomerReportRow customer_row(sqlite::RowReader& row) {
  return {.id = row.i64(0),
          .name = row.text(1),
          .phone = row.text(2),
          .email = row.optional_text(3),
          .visit_count = row.i64(4),
          .last_visit_at = row.optional_text(5),
          .total_spent_minor = row.i64(6)};
}

}  // namespace

std::string_view customer_report_sql() { return kCustomerReport; }

Result<std::vector<CustomerReportRow>> customer_report(sqlite::Connection& connection) {
  return sqlite::query_all(connection, kCustomerReport, customer_row);
}

}  // namespace orvo::repositories::reports
