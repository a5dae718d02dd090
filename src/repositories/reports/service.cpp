/*
 * Lists the jobs received in a period, newest first, leaving out deleted ones. The constant holds
 * only the joins, filter and order, and the row type is given separately, so the text accessor and
 * the query itself both start from the same tail.
 */
#include "database/records.hpp"
#include "repositories/jobs/jobs.hpp"
#include "repositories/reports/period.hpp"
#include "repositories/reports/reports.hpp"

namespace orvo::repositories::reports {
namespace {

// When ?3 is 0 the OR is true for each job; when it is 1 only 'outsourced' jobs remain.
constexpr std::string_view kServiceReport =
    "FROM jobs j JOIN customers c ON c.id = j.customer_id LEFT JOIN invoices i ON i.job_id = j.id "
    "WHERE j.deleted_at IS NULL AND " ORVO_ORDINARY_JOB_SQL " AND " ORVO_STORED_TIME_IN_REPORT_PERIOD_SQL(
        "j.received_at") " AND (?3 = 0 OR j.service_source = 'outsourced') ORDER BY j.received_at DESC, j.id DESC";

}  // namespace

std::string service_report_sql() { return sqlite::select_sql<ServiceReportRow>(kServiceReport); }

Result<std::vector<ServiceReportRow>> service_report(sqlite::Connection& connection, const std::string& from,
                                                     const std::string& to, bool outsourced_only) {
  return select_in_period<ServiceReportRow>(connection, PeriodOf::StoredTimes, kServiceReport, from, to,
                                            outsourced_only);
}

}  // namespace orvo::repositories::reports
