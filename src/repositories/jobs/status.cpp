#include "repositories/jobs/jobs.hpp"

namespace orvo::repositories::jobs {
namespace {

// Every move to "delivered" stamps the delivery anew and, for a job with warranty days, the expiry as
// today's UTC date plus those days; any other move keeps both.
constexpr std::string_view kSetStatus =
    "UPDATE jobs SET status = ?2, "
    "delivered_at = CASE WHEN ?2 = 'delivered' THEN CURRENT_TIMESTAMP ELSE delivered_at END, "
    "warranty_expires_at = CASE WHEN ?2 = 'delivered' AND warranty_days > 0 "
    "THEN date('now', '+' || warranty_days || ' days') ELSE warranty_expires_at END, "
    "updated_at = CURRENT_TIMESTAMP WHERE id = ?1 AND deleted_at IS NULL";

}  // namespace

Result<void> update_job_status(sqlite::Connection& connection, const UpdateJobStatusRequest& request) {
  if (!is_job_status(request.status)) return invalid("Invalid job status");
  // The change and its history row are stored together: a failed history write undoes the change.
  ORVO_TRY(transaction, sqlite::Transaction::begin(connection));
  // Any failure to read the current status, a missing job included, is "Job not found".
  auto from_status = sqlite::query_optional(connection, "SELECT status FROM jobs WHERE id = ?1 AND deleted_at IS NULL",
                                            sqlite::first_text, request.job_id);
  if (!from_status || !*from_status) return invalid("Job not found");
  ORVO_TRY(changed, sqlite::execute(connection, kSetStatus, request.job_id, request.status));
  if (changed == 0) return invalid("Job not found");
  ORVO_CHECK(sqlite::execute(connection,
                             "INSERT INTO job_status_history(job_id, from_status, to_status) VALUES(?1, ?2, ?3)",
                             request.job_id, **from_status, request.status));
  return transaction.commit();
}

}  // namespace orvo::repositories::jobs
