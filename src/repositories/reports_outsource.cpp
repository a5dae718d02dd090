/*
 * Lists work sent to outside agencies, for a period or for one job, and totals it per agency. The
 * two lists share their columns, joins and order through macros, which lets a single row reader
 * serve both. The agency totals use a statement and reader of their own and take no period.
 */
#include "repositories/reports.hpp"
#include "repositories/reports_period.hpp"

namespace orvo::repositories::reports {
namespace {

// The records of recycled and placeholder jobs are listed like any other.
#define ORVO_OUTSOURCE_SELECT                                                                                   \
  "SELECT o.id, o.job_id, j.job_number, c.name, o.agency_name, o.item_description, o.work_details, o.sent_at, " \
  "o.returned_at, o.charge_minor, o.payment_status, o.paid_at, o.notes "                                        \
  "FROM outsource_records o JOIN jobs j ON j.id = o.job_id JOIN customers c ON c.id = j.customer_id "
// The id settles the order of records with the same sent_at. The leading blank keeps the clause
// apart from the condition it is joined to.
#define ORVO_OUTSOURCE_ORDER " ORDER BY o.sent_at DESC, o.id DESC"

// Both days count in full, since date() drops the time of day before the comparison. A first day
// later than the last matches nothing.
constexpr std::string_view kOutsourceReport =
    ORVO_OUTSOURCE_SELECT "WHERE " ORVO_IN_REPORT_PERIOD_SQL("o.sent_at") ORVO_OUTSOURCE_ORDER;

// Here ?1 is a job id, while in the period statement it is the first day.
constexpr std::string_view kJobOutsourceRecords = ORVO_OUTSOURCE_SELECT "WHERE o.job_id = ?1" ORVO_OUTSOURCE_ORDER;

#undef ORVO_OUTSOURCE_SELECT
#undef ORVO_OUTSOURCE_ORDER

// Every stored record is paid or unpaid, so the paid and unpaid sums add up to the total. Names that differ
// only in letter case are separate agencies and sort next to each other.
constexpr std::string_view kAgencySummary =
    "SELECT agency_name, count(DISTINCT job_id), sum(charge_minor), "
    "sum(CASE WHEN payment_status = 'paid' THEN charge_minor ELSE 0 END), "
    "sum(CASE WHEN payment_status = 'unpaid' THEN charge_minor ELSE 0 END), max(sent_at) "
    "FROM outsource_records GROUP BY agency_name ORDER BY agency_name COLLATE NOCASE, agency_name";

// Positions 0 to 12 follow ORVO_OUTSOURCE_SELECT, so a column added or moved there must be moved
// here too. The return time, payment time and notes are read as optional because they may be NULL.
OutsourceRecord outsource_record(sqlite::RowReader& row) {
  return {.id = row.i64(0),
          .job_id = row.i64(1),
          .job_number = row.text(2),
          .customer_name = row.text(3),
          .agency_name = row.text(4),
          .item_description = row.text(5),
          .work_details = row.text(6),
          .sent_at = row.text(7),
          .returned_at = row.optional_text(8),
          .charge_minor = row.i64(9),
          .payment_status = row.text(10),
          .paid_at = row.optional_text(11),
          .notes = row.optional_text(12)};
}

// The ticket count is of distinct jobs, not records: three records spread over two jobs count as
// 2.
OutsourceAgencySummary agency_summary(sqlite::RowReader& row) {
  return {.agency_name = row.text(0),
          .ticket_count = row.i64(1),
          .total_charge_minor = row.i64(2),
          .paid_minor = row.i64(3),
          .unpaid_minor = row.i64(4),
          .last_sent_at = row.optional_text(5)};
}

}  // namespace

std::string_view outsource_report_sql() { return kOutsourceReport; }
std::string_view job_outsource_records_sql() { return kJobOutsourceRecords; }
std::string_view outsource_agencies_sql() { return kAgencySummary; }

Result<std::vector<OutsourceRecord>> outsource_report(sqlite::Connection& connection, const std::string& from,
                                                      const std::string& to) {
  const auto days = period_days(from, to);
  // Without two readable days the statement is not run and the list is empty.
  if (!days) return std::vector<OutsourceRecord>{};
  return sqlite::query_all(connection, kOutsourceReport, outsource_record, days->first, days->second);
}

Result<std::vector<OutsourceRecord>> job_outsource_records(sqlite::Connection& connection, std::int64_t job_id) {
  return sqlite::query_all(connection, kJobOutsourceRecords, outsource_record, job_id);
}

// With no records there are no groups, so the result is an empty list and not a row of zeros.
Result<std::vector<OutsourceAgencySummary>> outsource_agencies(sqlite::Connection& connection) {
  return sqlite::query_all(connection, kAgencySummary, agency_summary);
}

}  // namespace orvo::repositories::reports
