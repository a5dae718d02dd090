/*
 * Holds what the job operations share: the test for a known status, the select behind every job
 * list, and the decoding of an edit request whose job id sits beside the job card's keys.
 */
#include "repositories/jobs/jobs.hpp"

#include <algorithm>

#include "database/records.hpp"

namespace orvo::repositories::jobs {

bool is_job_status(std::string_view status) {
  return std::ranges::any_of(kJobStatuses, [&](const JobStatus& known) { return known.text == status; });
}

// `rest` follows the join directly, so it can start with WHERE and use the aliases j and c.
std::string job_list_sql(std::string_view rest) {
  return sqlite::select_sql<JobListRow>("FROM jobs j JOIN customers c ON c.id = j.customer_id " + std::string(rest));
}

}  // namespace orvo::repositories::jobs

namespace orvo::decode {

Decoded<repositories::jobs::UpdateJobRequest> Decoder<repositories::jobs::UpdateJobRequest>::decode(const Json& value) {
  if (!value.is_object()) return std::unexpected(invalid_type(value, "struct UpdateJobRequest"));
  repositories::jobs::UpdateJobRequest request;
  const Json* job_id = decode::member(value, "jobId");
  if (!job_id) return std::unexpected(std::string("missing field `jobId`"));
  // The id is settled before the card, so a request wrong in both reports the id's error.
  auto id = Decoder<std::int64_t>::decode(*job_id);
  if (!id) return std::unexpected(std::move(id).error());
  request.job_id = *id;
  // `jobId` names no field of the job card, so it is passed over like any other stray key.
  auto job = Decoder<repositories::jobs::NewJobRequest>::decode(value);
  if (!job) return std::unexpected(std::move(job).error());
  request.job = std::move(*job);
  return request;
}

}  // namespace orvo::decode
