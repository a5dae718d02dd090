#include "repositories/jobs_placeholder.hpp"
#include "repositories/reports.hpp"
#include "repositories/reports_period.hpp"

namespace orvo::repositories::reports {
namespace {

// The device is "brand model type": an absent brand or model adds nothing, an empty one still adds its
// blank. The notes are joined newest first, as the job detail lists them; the ordered inner select keeps
// that order through group_concat.
constexpr std::string_view kServiceReport =
    "SELECT j.id, j.job_number, j.received_at, c.name, c.phone, "
    "trim(coalesce(j.brand || ' ', '') || coalesce(j.model || ' ', '') || j.device_type), "
    "j.status, j.technician, j.service_source, j.outsource_vendor, j.outsource_cost_minor, "
    "coalesce(i.total_minor, 0), i.payment_status, "
    "(SELECT group_concat(body, char(10) || '---' || char(10)) FROM "
    "(SELECT sn.body FROM service_notes sn WHERE sn.job_id = j.id ORDER BY sn.created_at DESC, sn.id DESC)) "
    "FROM jobs j JOIN customers c ON c.id = j.customer_id LEFT JOIN invoices i ON i.job_id = j.id "
    "WHERE j.deleted_at IS NULL AND " ORVO_ORDINARY_JOB_SQL " AND " ORVO_IN_REPORT_PERIOD_SQL(
        "j.received_at") " AND (?3 = 0 OR j.service_source = 'outsourced') ORDER BY j.received_at DESC, j.id DESC";

ServiceReportRow service_row(sqlite::RowReader& row) {
  return {.job_id = row.i64(0),
          .job_number = row.text(1),
          .received_at = row.text(2),
          .customer_name = row.text(3),
          .phone = row.text(4),
          .device = row.text(5),
          .status = row.text(6),
          .technician = row.optional_text(7),
          .service_source = row.text(8),
          .outsource_vendor = row.optional_text(9),
          .outsource_cost_minor = row.i64(10),
          .invoice_total_minor = row.i64(11),
          .payment_status = row.optional_text(12),
          .internal_service_notes = row.optional_text(13)};
}

}  // namespace

std::string_view service_report_sql() { return kServiceReport; }

Result<std::vector<ServiceReportRow>> service_report(sqlite::Connection& connection, const std::string& from,
                                                     const std::string& to, bool outsourced_only) {
  const auto days = period_days(from, to);
  if (!days) return std::vector<ServiceReportRow>{};
  return sqlite::query_all(connection, kServiceReport, service_row, days->first, days->second, outsourced_only);
}

}  // namespace orvo::repositories::reports
