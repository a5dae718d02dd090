/*
 * Answers the questions that only read jobs: one job in full, a search, a customer's history and
 * the recycle bin. The three lists share ORVO_JOB_LIST_SELECT and job_list_row_from_sql, so they
 * differ only in filter, order and limit. job_detail runs two statements instead, the job row
 * first and then its notes, and joins the results in one record.
 */
#include "core/text.hpp"
#include "repositories/jobs.hpp"

namespace orvo::repositories::jobs {
namespace {

// detail_from_sql reads these 22 columns by index, 0 to 21, so both must change together. There is
// no test of deleted_at, so a job in the recycle bin can be opened as well. The invoice number is
// a scalar subquery, which gives NULL when there is no invoice and keeps the result at one row per
// job.
constexpr std::string_view kJobDetail =
    "SELECT j.id, j.job_number, c.name, c.phone, c.email, c.address, j.device_type, j.brand, j.model, "
    "j.serial_number, j.issue_description, j.accessories, j.condition_notes, j.status, j.priority, "
    "j.estimated_cost_minor, j.received_at, j.promised_at, "
    "(SELECT i.invoice_number FROM invoices i WHERE i.job_id = j.id), "
    "j.warranty_days, j.warranty_expires_at, j.add_to_invoice "
    "FROM jobs j JOIN customers c ON c.id = j.customer_id WHERE j.id = ?1";

// The id settles the order of notes with equal created_at values, so repeated calls list them
// alike.
constexpr std::string_view kJobNotes =
    "SELECT id, body, created_at FROM service_notes WHERE job_id = ?1 ORDER BY created_at DESC, id DESC";

// Ties within one second go to the later-inserted job, so the newest is always first.
constexpr std::string_view kSearchJobs =
    ORVO_JOB_LIST_SELECT "WHERE j.deleted_at IS NULL AND " ORVO_ORDINARY_JOB_SQL
                         " AND (j.job_number LIKE ?1 OR c.name LIKE ?1 OR c.phone LIKE ?1 OR j.serial_number LIKE ?1)"
                         " ORDER BY j.created_at DESC, j.id DESC LIMIT 100";

// Only the latest 100 are returned: of 130 matching jobs, the 30 oldest are left out.
constexpr std::string_view kCustomerJobs =
    ORVO_JOB_LIST_SELECT "WHERE j.customer_id = ?1 AND j.deleted_at IS NULL AND " ORVO_ORDINARY_JOB_SQL
                         " ORDER BY j.created_at DESC, j.id DESC LIMIT 100";

// Sorted by when a job was deleted, not by when it was created, and without a limit, unlike the
// other two lists.
constexpr std::string_view kRecycledJobs = ORVO_JOB_LIST_SELECT
    "WHERE j.deleted_at IS NOT NULL AND " ORVO_ORDINARY_JOB_SQL " ORDER BY j.deleted_at DESC, j.id DESC";

// Leaves `notes` empty, since they come from another table; job_detail adds them.
JobDetail detail_from_sql(sqlite::RowReader& row) {
  JobDetail detail;
  detail.id = row.i64(0);
  detail.job_number = row.text(1);
  detail.customer_name = row.text(2);
  detail.phone = row.text(3);
  detail.email = row.optional_text(4);
  detail.address = row.optional_text(5);
  detail.device_type = row.text(6);
  detail.brand = row.optional_text(7);
  detail.model = row.optional_text(8);
  detail.serial_number = row.optional_text(9);
  detail.issue_description = row.text(10);
  detail.accessories = row.optional_text(11);
  detail.condition_notes = row.optional_text(12);
  detail.status = row.text(13);
  detail.priority = row.text(14);
  detail.estimated_cost_minor = row.optional_i64(15);
  detail.received_at = row.text(16);
  detail.promised_at = row.optional_text(17);
  detail.invoice_number = row.optional_text(18);
  detail.warranty_days = row.i64(19);
  detail.warranty_expires_at = row.optional_text(20);
  detail.add_to_invoice = row.optional_text(21);
  return detail;
}

}  // namespace

// The notes are fetched only after the job is known to exist, so an unknown id gives "Job not
// found" and not an empty record.
Result<JobDetail> job_detail(sqlite::Connection& connection, std::int64_t job_id) {
  ORVO_TRY(detail, sqlite::query_optional(connection, kJobDetail, detail_from_sql, job_id));
  if (!detail) return invalid("Job not found");
  ORVO_TRY(notes, sqlite::query_all(
                      connection, kJobNotes,
                      [](sqlite::RowReader& row) {
                        return ServiceNote{row.i64(0), row.text(1), row.text(2)};
                      },
                      job_id));
  detail->notes = std::move(notes);
  // Dereferencing the optional gives an lvalue, so without the move the whole record, notes
  // included, would be copied.
  return std::move(*detail);
}

// Gives out the very text that search_jobs runs. The view points to a constant with static
// storage, so it stays valid for the life of the program.
std::string_view search_jobs_sql() { return kSearchJobs; }

Result<std::vector<JobListRow>> search_jobs(sqlite::Connection& connection, const std::string& term) {
  // " smith " becomes "%smith%", which matches the text anywhere in a column. A blank term becomes
  // "%%", which matches any value that is not NULL, so the search then lists the latest jobs.
  const std::string pattern = "%" + text::trimmed(term) + "%";
  return sqlite::query_all(connection, kSearchJobs, job_list_row_from_sql, pattern);
}

Result<std::vector<JobListRow>> customer_jobs(sqlite::Connection& connection, std::int64_t customer_id) {
  return sqlite::query_all(connection, kCustomerJobs, job_list_row_from_sql, customer_id);
}

Result<std::vector<JobListRow>> recycled_jobs(sqlite::Connection& connection) {
  return sqlite::query_all(connection, kRecycledJobs, job_list_row_from_sql);
}

}  // namespace orvo::repositories::jobs
