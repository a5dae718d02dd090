#include "repositories/jobs/jobs.hpp"

namespace orvo::repositories::jobs {

// A recycled job keeps everything attached to it and can come back; nothing deletes a single job.
Result<void> recycle_job(sqlite::Connection& connection, std::int64_t job_id) {
  ORVO_CHECK(sqlite::execute(connection, "UPDATE jobs SET deleted_at = CURRENT_TIMESTAMP WHERE id = ?1", job_id));
  return {};
}

Result<void> restore_job(sqlite::Connection& connection, std::int64_t job_id) {
  ORVO_CHECK(sqlite::execute(connection, "UPDATE jobs SET deleted_at = NULL WHERE id = ?1", job_id));
  return {};
}

}  // namespace orvo::repositories::jobs
