#include <algorithm>

#include "database/local_day.hpp"
#include "database/records.hpp"
#include "repositories/jobs/jobs.hpp"

namespace orvo::repositories::jobs {
namespace {

// The job figures of each summary are counted in one pass over the ordinary live jobs.
#define ORVO_ORDINARY_LIVE_JOBS " FROM jobs j WHERE j.deleted_at IS NULL AND " ORVO_ORDINARY_JOB_SQL
// Warranty expiry dates are UTC dates, whatever the computer's time zone.
#define ORVO_UNDER_WARRANTY "j.warranty_expires_at IS NOT NULL AND j.warranty_expires_at >= date('now')"

// The statuses are texts of this program, written into the statement as SQL literals without escaping.
static_assert(std::ranges::none_of(kJobStatuses, [](const JobStatus& status) {
  return status.text.empty() || status.text.find('\'') != std::string_view::npos;
}));

// A job is open until it takes a status that ends it (kJobStatuses): "j.status NOT IN ('delivered', ...)".
std::string open_job_condition() {
  std::string ending;
  for (const auto& status : kJobStatuses)
    if (status.ends_job) ending += (ending.empty() ? "'" : ", '") + std::string(status.text) + "'";
  return "j.status NOT IN (" + ending + ")";
}

// Each statement that counts open jobs is made once, from the one list of statuses.
const std::string& dashboard_job_figures() {
  // Today and this month are the computer's local calendar day and month.
  static const std::string sql =
      "SELECT count(*) FILTER (WHERE " + open_job_condition() +
      "), "
      "count(*) FILTER (WHERE " ORVO_LOCAL_DAY_SQL("j.received_at") " = date('now', 'localtime')), "
      "count(*) FILTER (WHERE j.status = 'ready'), "
      "count(*) FILTER (WHERE j.status = 'delivered' AND " ORVO_LOCAL_DAY_SQL(
          "j.delivered_at") " = date('now', 'localtime')), "
      "count(*) FILTER (WHERE " ORVO_UNDER_WARRANTY ")" ORVO_ORDINARY_LIVE_JOBS;
  return sql;
}

// The range compares local calendar days, as the reports do, both bounds included; pending and warranty
// figures ignore it.
const std::string& report_job_figures() {
  static const std::string sql =
      "SELECT count(*) FILTER (WHERE " ORVO_LOCAL_DAY_SQL("j.received_at") " BETWEEN date(?1) AND date(?2)), "
      "count(*) FILTER (WHERE j.status = 'delivered' AND " ORVO_LOCAL_DAY_SQL(
          "j.delivered_at") " BETWEEN date(?1) AND date(?2)), "
      "count(*) FILTER (WHERE " +
      open_job_condition() +
      "), "
      "count(*) FILTER (WHERE " ORVO_UNDER_WARRANTY ")" ORVO_ORDINARY_LIVE_JOBS;
  return sql;
}

// Revenue reads every paid invoice, placeholder and recycled jobs included.
constexpr std::string_view kDashboardRevenue =
    "SELECT coalesce(sum(total_minor) FILTER (WHERE " ORVO_LOCAL_DAY_SQL(
        "issued_at") " = date('now', 'localtime')), 0), "
    "coalesce(sum(total_minor) FILTER (WHERE strftime('%Y-%m', issued_at, 'localtime') = "
    "strftime('%Y-%m', 'now', 'localtime')), 0) "
    "FROM invoices WHERE payment_status = 'paid'";

constexpr std::string_view kCustomerCount = "SELECT count(*) FROM customers";

constexpr std::string_view kRecentJobs =
    "WHERE j.deleted_at IS NULL AND " ORVO_ORDINARY_JOB_SQL " ORDER BY j.created_at DESC, j.id DESC LIMIT 6";

constexpr std::string_view kReportRevenue =
    "SELECT coalesce(sum(total_minor), 0) FROM invoices "
    "WHERE payment_status = 'paid' AND " ORVO_LOCAL_DAY_SQL("issued_at") " BETWEEN date(?1) AND date(?2)";

#undef ORVO_ORDINARY_LIVE_JOBS
#undef ORVO_UNDER_WARRANTY

}  // namespace

std::vector<std::string> dashboard_sql() {
  return {dashboard_job_figures(), std::string(kCustomerCount), std::string(kDashboardRevenue),
          job_list_sql(kRecentJobs)};
}

Result<DashboardSummary> dashboard_summary(sqlite::Connection& connection) {
  DashboardSummary summary;
  ORVO_CHECK(sqlite::query_one(connection, dashboard_job_figures(), [&](sqlite::RowReader& row) {
    summary.total_open_jobs = row.i64(0);
    summary.received_today = row.i64(1);
    summary.ready_for_collection = row.i64(2);
    summary.delivered_today = row.i64(3);
    summary.warranty_jobs = row.i64(4);
    return true;
  }));
  ORVO_TRY(customers, sqlite::query_one(connection, kCustomerCount, sqlite::first_i64));
  summary.total_customers = customers;
  ORVO_CHECK(sqlite::query_one(connection, kDashboardRevenue, [&](sqlite::RowReader& row) {
    summary.revenue_today_minor = row.i64(0);
    summary.revenue_month_minor = row.i64(1);
    return true;
  }));
  ORVO_TRY(recent, sqlite::query_all(connection, job_list_sql(kRecentJobs), sqlite::read_record<JobListRow>));
  summary.recent_jobs = std::move(recent);
  return summary;
}

Result<ReportSummary> report_summary(sqlite::Connection& connection, const std::string& from, const std::string& to) {
  ReportSummary summary;
  ORVO_CHECK(sqlite::query_one(
      connection, report_job_figures(),
      [&](sqlite::RowReader& row) {
        summary.jobs_received = row.i64(0);
        summary.delivered = row.i64(1);
        summary.pending = row.i64(2);
        summary.warranty_jobs = row.i64(3);
        return true;
      },
      from, to));
  ORVO_TRY(revenue, sqlite::query_one(connection, kReportRevenue, sqlite::first_i64, from, to));
  summary.revenue_minor = revenue;
  return summary;
}

}  // namespace orvo::repositories::jobs
