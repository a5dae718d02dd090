#include "core/required_text.hpp"
#include "repositories/jobs/jobs.hpp"

namespace orvo::repositories::jobs {

// The job is not looked up first: the note's foreign key refuses an unknown job, and a recycled job
// still takes notes.
Result<void> add_service_note(sqlite::Connection& connection, const AddServiceNoteRequest& request) {
  ORVO_TRY(body, require_text("Service note", request.body));
  ORVO_CHECK(
      sqlite::execute(connection, "INSERT INTO service_notes(job_id, body) VALUES(?1, ?2)", request.job_id, body));
  return {};
}

// The note keeps its creation time, and with it its place in the list.
Result<void> update_service_note(sqlite::Connection& connection, const UpdateServiceNoteRequest& request) {
  ORVO_TRY(body, require_text("Service note", request.body));
  ORVO_TRY(changed, sqlite::execute(connection, "UPDATE service_notes SET body = ?3 WHERE id = ?2 AND job_id = ?1",
                                    request.job_id, request.note_id, body));
  if (changed == 0) return invalid("Service note was not found");
  return {};
}

}  // namespace orvo::repositories::jobs
