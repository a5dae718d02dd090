/*
 * Takes in a new job: the required texts are checked first, then one transaction stores the
 * customer by phone, draws the next job number and inserts the job that carries both. An error at
 * any step returns before the commit, so neither the customer change nor the drawn number outlasts
 * a failed intake.
 */
#include "core/required_text.hpp"
#include "repositories/customers/customers.hpp"
#include "repositories/jobs/jobs.hpp"
#include "repositories/settings/settings.hpp"

namespace orvo::repositories::jobs {
namespace {

// Columns not named here, such as status and received_at, take whatever default the table gives
// them.
constexpr std::string_view kInsertJob =
    "INSERT INTO jobs(job_number, customer_id, device_type, brand, model, serial_number, issue_description, "
    "accessories, condition_notes, priority, estimated_cost_minor, promised_at) "
    "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)";

}  // namespace

Result<CreatedJob> create_job(sqlite::Connection& connection, const NewJobRequest& request) {
  ORVO_TRY(name, require_text("Customer name", request.customer_name));
  ORVO_TRY(phone, require_text("Phone", request.phone));
  ORVO_TRY(device_type, require_text("Device type", request.device_type));
  ORVO_TRY(issue, require_text("Issue description", request.issue_description));

  ORVO_TRY(transaction, sqlite::Transaction::begin(connection));
  ORVO_TRY(customer_id,
           customers::upsert_customer_by_phone(connection, name, phone, request.email, request.address, false));
  ORVO_TRY(job_number, document_numbers::take_next_number(connection, document_numbers::kJobCounter,
                                                          document_numbers::LowerBound::kOne));
  ORVO_CHECK(sqlite::execute(connection, kInsertJob, job_number, customer_id, device_type, request.brand, request.model,
                             request.serial_number, issue, request.accessories, request.condition_notes,
                             request.priority, request.estimated_cost_minor, request.promised_at));
  // Read straight after the job's insert, because another insert into a rowid table on this
  // connection would replace the value.
  const std::int64_t job_id = connection.last_insert_rowid();
  ORVO_CHECK(transaction.commit());
  return CreatedJob{job_id, std::move(job_number)};
}

}  // namespace orvo::repositories::jobs
