/*
 * Reads jobs back, either one in full or as lists. Each list puts its own WHERE and ORDER BY after
 * the shared select of `job_list_sql`, and rows are read as JobListRow in that same column order.
 * A single job takes two queries: the job with its customer, then its notes.
 */
#include "core/text.hpp"
#include "database/records.hpp"
#include "repositories/jobs/jobs.hpp"

namespace orvo::repositories::jobs {
namespace {

// The id breaks ties between notes created in the same second, later one first.
constexpr std::string_view kJobNotes = "FROM service_notes WHERE job_id = ?1 ORDER BY created_at DESC, id DESC";

// Ties within one second go to the later-inserted job, so the newest is always first.
constexpr std::string_view kSearchJobs =
    "WHERE j.deleted_at IS NULL AND " ORVO_ORDINARY_JOB_SQL
    " AND (j.job_number LIKE ?1 OR c.name LIKE ?1 OR c.phone LIKE ?1 OR j.serial_number LIKE ?1)"
    " ORDER BY j.created_at DESC, j.id DESC LIMIT 100";

constexpr std::string_view kCustomerJobs =
    "WHERE j.customer_id = ?1 AND j.deleted_at IS NULL AND " ORVO_ORDINARY_JOB_SQL
    " ORDER BY j.created_at DESC, j.id DESC LIMIT 100";

// Unlike the other two lists, this one has no LIMIT, so the whole recycle bin is returned.
constexpr std::string_view kRecycledJobs =
    "WHERE j.deleted_at IS NOT NULL AND " ORVO_ORDINARY_JOB_SQL " ORDER BY j.deleted_at DESC, j.id DESC";

}  // namespace

Result<JobDetail> job_detail(sqlite::Connection& connection, std::int64_t job_id) {
  ORVO_TRY(detail, sqlite::select_optional<JobDetail>(
                       connection, "FROM jobs j JOIN customers c ON c.id = j.customer_id WHERE j.id = ?1", job_id));
  // Checked before the notes are read, since `detail` is dereferenced below.
  if (!detail) return invalid("Job not found");
  ORVO_TRY(notes, sqlite::select_all<ServiceNote>(connection, kJobNotes, job_id));
  detail->notes = std::move(notes);
  return std::move(*detail);
}

std::string search_jobs_sql() { return job_list_sql(kSearchJobs); }

Result<std::vector<JobListRow>> search_jobs(sqlite::Connection& connection, const std::string& term) {
  // A term of " 98 " becomes "%98%", bound once and compared with all four columns. A blank term
  // becomes "%%", which matches any text and so lists the newest jobs.
  const std::string pattern = "%" + text::trimmed(term) + "%";
  return sqlite::query_all(connection, search_jobs_sql(), sqlite::read_record<JobListRow>, pattern);
}

Result<std::vector<JobListRow>> customer_jobs(sqlite::Connection& connection, std::int64_t customer_id) {
  return sqlite::query_all(connection, job_list_sql(kCustomerJobs), sqlite::read_record<JobListRow>, customer_id);
}

Result<std::vector<JobListRow>> recycled_jobs(sqlite::Connection& connection) {
  return sqlite::query_all(connection, job_list_sql(kRecycledJobs), sqlite::read_record<JobListRow>);
}

}  // namespace orvo::repositories::jobs
