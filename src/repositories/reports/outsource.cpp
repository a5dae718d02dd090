/*
 * Lists work sent to outside agencies, by period or by job, and sums it up by agency. Each
 * statement tail is a single constant used both to run the query and to give out its SQL text, so
 * the two cannot drift apart.
 */
#include "database/records.hpp"
#include "repositories/reports/period.hpp"
#include "repositories/reports/reports.hpp"

namespace orvo::repositories::reports {
namespace {

// The records of recycled and placeholder jobs are listed like any other.
#define ORVO_OUTSOURCE_FROM \
  "FROM outsource_records o JOIN jobs j ON j.id = o.job_id JOIN customers c ON c.id = j.customer_id "
// The id settles the order of records with the same sent date.
#define ORVO_OUTSOURCE_ORDER " ORDER BY o.sent_at DESC, o.id DESC"

// A sent date that SQLite's date() cannot read becomes NULL and falls outside every period, though
// the job list and the agency sums still count that record.
constexpr std::string_view kOutsourceReport =
    ORVO_OUTSOURCE_FROM "WHERE " ORVO_ENTERED_DATE_IN_REPORT_PERIOD_SQL("o.sent_at") ORVO_OUTSOURCE_ORDER;

constexpr std::string_view kJobOutsourceRecords = ORVO_OUTSOURCE_FROM "WHERE o.job_id = ?1" ORVO_OUTSOURCE_ORDER;

#undef ORVO_OUTSOURCE_FROM
#undef ORVO_OUTSOURCE_ORDER

// Names that differ only in letter case are separate agencies and sort next to each other.
constexpr std::string_view kAgencySummary =
    "FROM outsource_records GROUP BY agency_name ORDER BY agency_name COLLATE NOCASE, agency_name";

}  // namespace

std::string outsource_report_sql() { return sqlite::select_sql<OutsourceRecord>(kOutsourceReport); }
std::string job_outsource_records_sql() { return sqlite::select_sql<OutsourceRecord>(kJobOutsourceRecords); }
std::string outsource_agencies_sql() { return sqlite::select_sql<OutsourceAgencySummary>(kAgencySummary); }

Result<std::vector<OutsourceRecord>> outsource_report(sqlite::Connection& connection, const std::string& from,
                                                      const std::string& to) {
  // The kind must match the entered-date condition in the SQL. Five hours behind UTC, StoredTimes
  // would bind 2026-12-01 as 05:00:00 that day to 04:59:59 the next, and the bare date
  // "2026-12-01" sorts before that start.
  return select_in_period<OutsourceRecord>(connection, PeriodOf::EnteredDates, kOutsourceReport, from, to);
}

Result<std::vector<OutsourceRecord>> job_outsource_records(sqlite::Connection& connection, std::int64_t job_id) {
  return sqlite::select_all<OutsourceRecord>(connection, kJobOutsourceRecords, job_id);
}

Result<std::vector<OutsourceAgencySummary>> outsource_agencies(sqlite::Connection& connection) {
  return sqlite::select_all<OutsourceAgencySummary>(connection, kAgencySummary);
}

}  // namespace orvo::repositories::reports
